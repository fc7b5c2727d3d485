// The demo's front-end pictures. The title's background, the opening's landscapes and the
// ending pictures are cut from the freedink-data package (its splash picture and tile sheets;
// drawn by rule when it is missing); the rest is drawn by rule: the title ("title00.bmp" background,
// "title01.bmp" menu rows, "title02.bmp" logo, subtitle and glow), the configuration screen's
// "config00.bmp" and "config01.bmp", the load screen's
// figures and caption "load%02d.bmp", the maker's logo "qmb1.bmp" and the opening's
// "open%02d%c.bmp" layers, the ending pictures "ed%02d.bmp" (1-16 and the closing mark 99) and
// the staff credits "staff%02d.bmp" (0-22, and the closing strip 23). Gradients, shapes and
// text set with the game's font face; when the face is not installed the text stays blank.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/pac_writer.h"

namespace tools {

// The staff roll's credit lines, one picture each, from the text of demo/staff_roll.txt:
// every line that is not empty and not a comment (#).
std::vector<std::string> ParseStaffRoll(const std::string& text);

// A credit line's rows: a "|" splits a picture into rows, each set centred in its own 28-pixel
// band.
constexpr int32_t kStaffRowHeight = 28;
std::vector<std::string> StaffRollRows(const std::string& line);
// The roll draws credit n at x = 220 + its offset; the demo centres every credit on the screen's
// middle column, so the picture is as wide as twice its distance from there.
constexpr int32_t kStaffCentreX = 320;
int32_t StaffCreditWidth(int32_t n);
// The text height a row is set in: 24 pixels, or the largest of 22, 20, 18 and 16 at which the
// row fits the width; 0 when even 16 does not.
int32_t StaffRowCell(const std::string& row, int32_t width);
// What is wrong with the staff roll's lines, one sentence a fault: a line count other than the
// roll's 23 credits, a row wider than its picture, a credit whose rows reach the next credit
// (which enters below it on the roll's clock). None for a roll that shows every glyph whole.
std::vector<std::string> StaffRollFaults(const std::vector<std::string>& lines);

std::vector<PacMemberSource> DemoTitlePictures();
std::vector<PacMemberSource> DemoConfigPictures();
std::vector<PacMemberSource> DemoLoadPictures();
std::vector<PacMemberSource> DemoOpeningPictures();
std::vector<PacMemberSource> DemoEndingPictures(const std::vector<std::string>& staff_lines);

}  // namespace tools
