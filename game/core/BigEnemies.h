#pragma once

// The large enemies of underworld levels 1 and 2 (kind 9, slots 20 and 21),
// their puff drawers (kind 10, slots 22 and 23) and the four-piece final
// enemy (kind 2, slots 20 to 23). Called by the enemy pass for one slot; each
// leaves the record's picture, frame and size for the pass to draw, and
// clears draw when nothing is to be drawn.

void LargeEnemyBehaviour(int slot, bool& draw);
void PuffDrawerBehaviour(int slot, bool& draw);
void FinalBossBehaviour(int slot, bool& draw);

// A large enemy that can no longer be destroyed (its pieces are gone) must
// not hold the scroll: BigEne returns to 0. Run at the end of each frame's
// enemy pass.
void ReleaseLostLargeEnemy();
