/*
 * Each of Play's six rule steps has an empty body here, so calling any of them changes no board,
 * state or host.
 */
#include "game/play.h"

namespace zimo {

void Play::tmrGame_Timer() {}
void Play::tmrCheckForMoreCombos_Timer() {}
void Play::SpawnBubble() {}
void Play::DropBubbles() {}
void Play::MoveAndRotate() {}
void Play::CheckForCombos() {}

}  // namespace zimo
