#include "world/world_services.h"

ImageBuf WindowSheet;

void InitMapEngine() {}
void FreeMapEngine() {}
void InitMessageSystem() {}
void FreeMessageSystem() {}
int32_t FieldModeFrame() { return -1; }
int32_t UpdateWorldMap() { return -1; }
void SetCustomTextColor(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
