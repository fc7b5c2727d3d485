// The return-to-title choice that F4 (or pad button 9) opens in field mode and in dungeon mode.
#pragma once

// Adds its two bars to the choice list: answer 0 goes back to the title, answer 1 goes on
// playing.
void AddReturnToTitleChoices();
