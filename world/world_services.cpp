#include "world/world_services.h"

ImageBuf WindowSheet;
uint32_t FieldSubMode = 0;

void InitMapEngine() {}
void FreeMapEngine() {}
void InitMessageSystem() {}
void FreeMessageSystem() {}
int32_t FieldModeFrame() { return -1; }
int32_t UpdateWorldMap() { return -1; }
