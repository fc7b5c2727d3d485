// Lines for the player about game data that the game asked for and could not use: a missing,
// unreadable or damaged table, script or map. Each goes to standard error once per file and run,
// whatever the debug channel does; the game then goes on exactly as it does without the file.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

// A file of the data folder by its game name ("SCR\\scr_063.scr"): the line says whether it is
// missing, cannot be read (a link that is not followed, no regular file, refused by the
// system) or was read but is damaged.
void SayDataFileUnusable(std::string_view game_name);
// A member of one of the archives; `listed` when the archive's directory names it (it is then
// damaged rather than missing).
void SayArchiveMemberUnusable(std::string_view archive, std::string_view member, bool listed);

// Forgets which files were named, as at the start of a run.
void ForgetDataNotices();

// Why a file cannot be read, in a few words ("a symbolic link, which is not followed").
std::string UnreadableReason(const platform::DataFileCheck& check);
// A name or folder as it may be shown on a terminal: bytes outside printable ASCII as \xNN.
std::string PrintableName(std::string_view name);
