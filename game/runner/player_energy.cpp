// Player: energy and body shape (with the springy wobble), outfits, recolouring and the outfit pop.

#include <string>

#include "engine/anim/animator.h"
#include "engine/async/awaiters.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/value_tweens.h"
#include "game/flow/game_ctr.h"
#include "game/runner/player.h"

namespace {

const char* BlendShapeName(BlendShape s) {
    for (const engine::EnumValueName& n : engine::EnumNames<BlendShape>::Get()) {
        if (n.value == static_cast<int>(s)) {
            return n.name;
        }
    }
    return "";
}

/// Milliseconds of one frame time, for the per-step waits of the wobble.
int FrameMilliseconds() {
    return static_cast<int>(engine::Time::DeltaTime() * 1000.0f);
}

/// The haptic tick of an energy change. Only a game controller already in the scene plays it: a
/// runner outside the game (a tool, a test scene) does not bring up the whole game for a tick.
void VibrateThroughGame(engine::HapticPattern pattern) {
    if (GameCtr::HasInstance() || engine::FindFirstObjectOfType<GameCtr>()) {
        GameCtr::Instance().Vibrate(pattern);
    }
}

} // namespace

void Player::InitEnergy(float v) {
    energy = v;
    if (engine::SkinnedMeshRenderer* smr = skinnedMeshRenderer.Get()) {
        smr->SetBlendShapeWeight(static_cast<int>(BlendShape::Body), v);
    }
}

void Player::AddEnergy(BlendShape blendShape, float v) {
    energy = energy + v;
    if (energy >= ENERGY_MAX) {
        energy = ENERGY_MAX;
    } else if (energy <= 0.0f) {
        energy = 0.0f;
    }
    onEnergyChanged.Raise(energy, ENERGY_MAX, energy >= ENERGY_MAX);
    const float t = energy;
    const float settle = 0.8f * energy;
    const float rate = 200.0f;
    if (v == 0.0f) {
        return;
    }
    VibrateThroughGame(v > 0.0f ? engine::HapticPattern::MediumImpact : engine::HapticPattern::LightImpact);
    engine::StartCoroutine(this, WobbleEnergy(blendShape, t, settle, rate));
}

engine::Task<> Player::WobbleEnergy(BlendShape blendShape, float t, float settle, float rate) {
    // Phase 1: up past the new energy (write, then test).
    while (true) {
        t += rate * engine::Time::DeltaTime();
        SetClothingValue(blendShape, t); // the body's weight and the pieces that follow it
        if (t >= settle + 10.0f) {
            break;
        }
        co_await engine::Delay(FrameMilliseconds());
    }
    // Phases 2 to 4: down, up, down (test, then write); the step that ends a phase writes nothing
    // and the next phase steps at once in the same frame.
    while (true) {
        t -= 1.5f * rate * engine::Time::DeltaTime();
        if (t <= settle - 5.0f) {
            break;
        }
        SetClothingValue(blendShape, t); // the body's weight and the pieces that follow it
        co_await engine::Delay(FrameMilliseconds());
    }
    while (true) {
        t += 2.0f * rate * engine::Time::DeltaTime();
        if (t >= settle + 3.0f) {
            break;
        }
        SetClothingValue(blendShape, t); // the body's weight and the pieces that follow it
        co_await engine::Delay(FrameMilliseconds());
    }
    while (true) {
        t -= 2.0f * rate * engine::Time::DeltaTime();
        if (t <= settle) {
            break;
        }
        SetClothingValue(blendShape, t); // the body's weight and the pieces that follow it
        co_await engine::Delay(FrameMilliseconds());
    }
}

void Player::SetClothingValue(BlendShape blendShape, float v) {
    if (blendShape == BlendShape::None) {
        return;
    }
    if (engine::SkinnedMeshRenderer* smr = skinnedMeshRenderer.Get()) {
        smr->SetBlendShapeWeight(static_cast<int>(blendShape), v);
    }
    for (const engine::Ref<Clothing>& ref : currentClothings) {
        Clothing* piece = ref.Get();
        if (!piece || !piece->GetClothingChildData()) {
            continue;
        }
        const std::vector<BlendShape>& shapes = piece->GetClothingChildData()->blendShapes;
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (shapes[i] == blendShape) {
                piece->SetValue(static_cast<int>(i), v);
            }
        }
    }
}

float Player::GetClothingValue(BlendShape blendShape) const {
    engine::SkinnedMeshRenderer* smr = skinnedMeshRenderer.Get();
    if (!smr || blendShape == BlendShape::None) {
        return 0.0f;
    }
    return smr->GetBlendShapeWeight(static_cast<int>(blendShape));
}

void Player::SetBodySlotColors(const engine::Color& skin, const engine::Color& underwear) {
    engine::SkinnedMeshRenderer* smr = skinnedMeshRenderer.Get();
    if (!smr) {
        return;
    }
    const auto& mats = smr->Materials();
    for (size_t i = 0; i < mats.size() && i < 4; ++i) {
        if (mats[i]) {
            mats[i]->SetColor(i % 2 == 0 ? skin : underwear);
        }
    }
}

void Player::SwapBodyMaterials(const std::vector<std::shared_ptr<engine::Material>>& mats) {
    // An empty set (a template without outfit materials, or a runner not yet set up by Init) is
    // never a body's material set: swapping to it would leave her body without any material.
    engine::SkinnedMeshRenderer* smr = skinnedMeshRenderer.Get();
    if (smr && !mats.empty()) {
        smr->SetSharedMaterials(mats);
    }
}

void Player::AddClothing(const ClothingData& clothingData) {
    // Take off what the new outfit replaces: every worn piece of a body part the outfit covers.
    auto replaced = [&clothingData](const Clothing& piece) {
        if (!piece.GetClothingChildData()) {
            return false;
        }
        for (const ClothingChildData& d : clothingData.clothingChildDatas) {
            if (d.bodyPart == piece.GetClothingChildData()->bodyPart) {
                return true;
            }
        }
        return false;
    };
    for (size_t i = 0; i < currentClothings.size();) {
        Clothing* piece = currentClothings[i].Get();
        if (piece && replaced(*piece)) {
            piece->gameObject()->SetActive(false);
            currentClothings.erase(currentClothings.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    for (const ClothingChildData& d : clothingData.clothingChildDatas) {
        Clothing* piece = nullptr;
        for (const engine::Ref<Clothing>& ref : clothings) {
            if (ref && ref->ID() == d.id) {
                piece = ref.Get();
                break;
            }
        }
        if (!piece) {
            engine::Log::Error("player clothing model is null:" + std::to_string(d.id));
            continue;
        }
        piece->gameObject()->SetActive(true);
        piece->SetClothingChildData(d);
        currentClothings.emplace_back(piece);
        for (size_t i = 0; i < d.blendShapes.size(); ++i) {
            piece->SetValue(static_cast<int>(i), GetClothingValue(d.blendShapes[i]));
        }
        if (d.bodyPart != BodyPart::Hair) {
            SwapBodyMaterials(newMats);
            SetBodySlotColors(currentBodyColor, currentUnderwearColor);
        }
    }
}

void Player::ClearClothings() {
    for (const engine::Ref<Clothing>& ref : currentClothings) {
        if (Clothing* piece = ref.Get()) {
            piece->ResetColor();
            piece->gameObject()->SetActive(false);
        }
    }
    currentClothings.clear();
    SwapBodyMaterials(oldMats);
    SetBodySlotColors(originBodyColor, originUnderwearColor);
}

void Player::SkinPeeler(const engine::Color& color, BodyPart part, bool isClear) {
    if (part == BodyPart::Hair) {
        for (const engine::Ref<Clothing>& ref : currentClothings) {
            Clothing* piece = ref.Get();
            if (piece && piece->GetBodyPart() == BodyPart::Hair) {
                if (isClear) {
                    piece->ResetColor();
                } else {
                    piece->SetColor(color);
                }
                return;
            }
        }
        return;
    }
    currentBodyColor = color;
    currentUnderwearColor = color;
    bool bodyPieceWorn = false;
    for (const engine::Ref<Clothing>& ref : currentClothings) {
        if (ref && ref->GetBodyPart() == BodyPart::Body) {
            bodyPieceWorn = true;
        }
    }
    engine::SkinnedMeshRenderer* smr = skinnedMeshRenderer.Get();
    if (!smr) {
        return;
    }
    const auto& mats = smr->Materials();
    for (size_t i = 0; i < mats.size() && i < 4; ++i) {
        // The underwear slots take the colour only while a body outfit's materials are on.
        if (mats[i] && (i % 2 == 0 || bodyPieceWorn)) {
            mats[i]->SetColor(color);
        }
    }
}

void Player::ApplyClothingPropEffect(BlendShape blendShape, float targetV, bool big) {
    ClothingPropEffect(blendShape, targetV, big).Forget();
}

engine::Tween Player::PopSequence(BlendShape blendShape, float targetV, float p) {
    engine::SkinnedMeshRenderer* smr = skinnedMeshRenderer.Get();
    if (!smr || blendShape == BlendShape::None) {
        return {};
    }
    const int index = static_cast<int>(blendShape);
    engine::Ref<engine::SkinnedMeshRenderer> ref(smr);
    auto getter = [ref, index] { return ref ? ref->GetBlendShapeWeight(index) : 0.0f; };
    // The pop reshapes her through SetClothingValue, so the outfit just put on by the same gate
    // (and anything else she wears that follows this shape) swells and settles with her body:
    // moving the body alone would leave her new shorts at their old size, her buns showing
    // through them until the next energy change of that shape.
    engine::Ref<Player> self(this);
    auto setter = [self, blendShape](float w) {
        if (self) {
            self->SetClothingValue(blendShape, w);
        }
    };
    const float targets[4] = {targetV + 40.0f, targetV - 20.0f, targetV + 10.0f, targetV};
    const float durations[4] = {p, p * 0.5f, p / 3.0f, p * 0.25f};
    engine::Sequence seq = engine::Tweens::CreateSequence();
    for (int i = 0; i < 4; ++i) {
        seq.Append(engine::DoFloat(smr, getter, setter, targets[i], durations[i]).SetEase(engine::Ease::InQuad));
    }
    // Real time: the pop is not slowed or stopped by the game's time scale.
    return seq.SetUpdate(true).SetLink(this);
}

engine::Task<> Player::ClothingPropEffect(BlendShape blendShape, float targetV, bool big) {
    engine::Log::Info("ApplyClothingPropEffect {0}, {1}", BlendShapeName(blendShape), targetV);
    const float p = 0.15f;
    if (blendShape == BlendShape::Buns) {
        SetObjectActive(da_pi_gu, true);
        co_await engine::Delay(800);
        SetObjectActive(da_pi_gu, false);
        PopSequence(blendShape, targetV, p);
    } else if (blendShape == BlendShape::Bosom) {
        SetAnimatorBool("Walk_back", true);
        engine::Transform* model = child.Get();
        if (!model) {
            co_return;
        }
        // Each awaited result goes into a local first: g++ 12 resumed a garbage handle when a
        // tween's completion was awaited straight inside an if condition.
        engine::Tween turn = engine::DoRotate(model, {0.0f, 180.0f, 0.0f}, 0.3f).SetEase(engine::Ease::Linear);
        const bool turned = co_await turn.AwaitCompletion();
        if (!turned) {
            co_return;
        }
        SetObjectActive(big ? shou_xigua_D : shou_chengzi_D, true);
        co_await engine::Delay(800);
        SetObjectActive(shou_xigua_D, false);
        SetObjectActive(shou_chengzi_D, false);
        engine::Tween pop = PopSequence(blendShape, targetV, p);
        const bool popped = co_await pop.AwaitCompletion(); // an empty handle answers at once
        if (pop.IsValid() && !popped) {
            co_return;
        }
        if (!child) {
            co_return;
        }
        engine::Tween back = engine::DoRotate(child.Get(), {0.0f, 0.0f, 0.0f}, 0.3f).SetEase(engine::Ease::Linear);
        const bool turnedBack = co_await back.AwaitCompletion();
        if (!turnedBack) {
            co_return;
        }
        SetAnimatorBool("Walk_back", false);
    }
}
