#include "world/world_services.h"

ImageBuf WindowSheet;

void InitMapEngine() {}
void FreeMapEngine() {}
void InitMessageSystem() {}
void FreeMessageSystem() {}
int32_t FieldModeFrame() { return -1; }
int32_t UpdateWorldMap() { return -1; }

int32_t MapWidth = 0;
int32_t MapHeight = 0;
int32_t CurrentMapNo = 0;
int32_t FieldInputLock = 0;
