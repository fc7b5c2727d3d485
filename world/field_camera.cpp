/*
 * Gives the shared field camera its storage, starting at zero.
 */
#include "world/field_camera.h"

FieldCameraRecord FieldCamera;
