#pragma once

#include <cstdint>

#include "engine/display.h"

int32_t SPR_Init(int32_t mode, const char* archive, Surface* target);
void SPR_Release();
