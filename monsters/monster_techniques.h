// The monster technique state machine (least version until it is built: none ever runs).
#pragma once

void UpdateMonsterTech();
