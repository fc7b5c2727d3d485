// The developer channel: silent unless VOSTRIM_DEBUG=1, then UTF-8 lines on standard error.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace platform {

bool DebugEnabled();
void DebugOutput(std::string_view text, TextEncoding encoding = TextEncoding::Utf8);

}  // namespace platform
