/*
 * Holds a surface's settings and answers lookups by property name. "_Color" and "_MainTex" go to
 * their own members; other names go to one of three lists of pairs, one per value type. Setters
 * overwrite an existing entry or append a new one, so a name occurs at most once per list, while
 * getters return a default and add nothing.
 */
#include "engine/render/material.h"

#include "engine/assets/texture.h"

namespace engine {

namespace {
// Returns end() when nothing matches. Being a template, it takes const and mutable lists alike, so
// setters can write through the iterator they get back.
template <class T> auto FindNamed(T& list, std::string_view name) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == name) {
            return it;
        }
    }
    return list.end();
}
} // namespace

Material::Material(ShaderKind shader, const Color& color) : shader_(shader) {
    SetColor(color);
}

Color Material::GetColor(std::string_view name) const {
    if (name == kColor) {
        return color_;
    }
    auto it = FindNamed(colors_, name);
    return it == colors_.end() ? Color::White() : it->second;
}

void Material::SetColor(std::string_view name, const Color& c) {
    if (name == kColor) {
        color_ = c;
        return;
    }
    auto it = FindNamed(colors_, name);
    if (it == colors_.end()) {
        colors_.emplace_back(std::string(name), c);
    } else {
        it->second = c;
    }
}

float Material::GetFloat(std::string_view name) const {
    auto it = FindNamed(floats_, name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float v) {
    auto it = FindNamed(floats_, name);
    if (it == floats_.end()) {
        floats_.emplace_back(std::string(name), v);
    } else {
        it->second = v;
    }
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    if (name == kMainTex) {
        return mainTexture_;
    }
    auto it = FindNamed(textures_, name);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    if (name == kMainTex) {
        mainTexture_ = std::move(t);
        return;
    }
    auto it = FindNamed(textures_, name);
    if (it == textures_.end()) {
        textures_.emplace_back(std::string(name), std::move(t));
    } else {
        it->second = std::move(t);
    }
}

bool Material::HasProperty(std::string_view name) const {
    // The main colour has a value from construction, so it counts as set; the main texture counts
    // only when non-null. A texture stored under another name counts even when null, because its
    // entry stays in the list.
    if (name == kColor || (name == kMainTex && mainTexture_)) {
        return true;
    }
    return FindNamed(colors_, name) != colors_.end() || FindNamed(floats_, name) != floats_.end() ||
           FindNamed(textures_, name) != textures_.end();
}

std::shared_ptr<Material> Material::Clone() const {
    // Members are copied one by one, so a new member must be added here too or clones will lose
    // it. The lists are copied by value; only the textures they point to remain shared.
    auto m = std::make_shared<Material>();
    m->SetName(Name() + " (Instance)");
    m->shader_ = shader_;
    m->renderMode_ = renderMode_;
    m->doubleSided_ = doubleSided_;
    m->renderQueue_ = renderQueue_;
    m->color_ = color_;
    m->mainTexture_ = mainTexture_;
    m->colors_ = colors_;
    m->floats_ = floats_;
    m->textures_ = textures_;
    return m;
}

void Material::VisitFields(FieldVisitor& v) {
    Field(v, "shader", shader_);
    Field(v, "renderMode", renderMode_);
    Field(v, "color", color_);
    Field(v, "texture", mainTexture_);
    Field(v, "doubleSided", doubleSided_);
    Field(v, "renderQueue", renderQueue_);
}

} // namespace engine
