// The shop tiles' actions: they hand the entry to the skin and weapon shop screen. Outside the shop
// scene there is no screen to show it on, and nothing happens.
#include "game/catalogue/SkinData.h"
#include "game/catalogue/WeaponData.h"
#include "game/shop/ShopController.h"

void SkinData::Apply() {
    if (ShopController* shop = ShopController::Instance()) shop->SetSkin(this);
}

void WeaponData::Apply() {
    if (ShopController* shop = ShopController::Instance()) shop->SetWeapon(this);
}
