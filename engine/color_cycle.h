#pragma once

void ResetColorCycles();
