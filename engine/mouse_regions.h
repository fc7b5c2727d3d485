#pragma once

void InitMouseRegions();
