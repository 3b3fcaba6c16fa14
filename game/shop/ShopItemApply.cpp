// The shop tiles' actions. They hand the entry to the skin and weapon shop screen, which is not built
// yet; until it is, a tile's action does nothing.
#include "game/shop/SkinData.h"
#include "game/shop/WeaponData.h"

void SkinData::Apply() {}

void WeaponData::Apply() {}
