// A small dialog window beside the game window (the debug start dialog's): the game describes
// its controls and their state, the platform shows them and reports clicks. A click on a
// control, or Enter for the default button (id 1), comes back through PollEvent as an event
// of kind DialogCommand with the control's id; what the click does is the game's business.
// An edit's text is typed straight into its control's `text`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class DialogControlKind : uint8_t {
  GroupBox,
  Label,
  CentredLabel,
  RadioButton,
  CheckBox,
  Edit,
  PushButton
};

struct DialogControl {
  int32_t id = 0;  // 0 for labels and group boxes, which send nothing
  DialogControlKind kind = DialogControlKind::Label;
  std::string label;                            // UTF-8; lines split at '\n'
  int16_t x = 0, y = 0, width = 0, height = 0;  // dialog units: 2 pixels each
  bool checked = false;
  bool enabled = true;
  std::string text;  // an edit's contents
};

struct DialogModel {
  std::string caption;            // UTF-8
  int16_t width = 0, height = 0;  // dialog units
  std::vector<DialogControl> controls;
};

// Opens the window with its top-left corner at (x, y) on the desktop. The model must outlive
// the window. False when no window can be opened (the headless backend opens none).
bool OpenDialogWindow(DialogModel* model, int x, int y);
// Hides and closes the window; the model is not touched.
void CloseDialogWindow();
bool DialogWindowIsOpen();

}  // namespace platform
