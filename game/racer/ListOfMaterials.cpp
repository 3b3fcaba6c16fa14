/*
 * Fills the record from a ready array or with one shared material.
 */
#include "game/racer/ListOfMaterials.h"

#include <algorithm>
#include <utility>

ListOfMaterials::ListOfMaterials(engine::Renderer::MaterialArray materials) : mats(std::move(materials)) {}

// A negative length gives an empty array; cast unclamped, it would become a huge size.
ListOfMaterials::ListOfMaterials(int length, std::shared_ptr<engine::Material> material)
    : mats(static_cast<size_t>(std::max(0, length)), std::move(material)) {}
