#pragma once
/// The prefab and scene file readers and the prefab writer (docs/assets.md has the format).
/// Reading builds the template tree in the prefab's own template scene: structure first (objects,
/// components, nested prefab instances copied from their templates), then every field, so that
/// references by path can point anywhere in the finished tree, then nothing else: the template
/// gets no callbacks. Errors throw AssetLoadError naming the file and the JSON path.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/prefab.h"
#include "engine/assets/scene_asset.h"

namespace engine {

/// Reads a prefab file. Nested prefabs and asset fields are resolved through `source.resolver`.
std::shared_ptr<Prefab> ReadPrefab(const AssetSource& source);
/// Reads a scene file: {"roots": [object or prefab instance, ...]}.
std::shared_ptr<SceneAsset> ReadSceneAsset(const AssetSource& source);
/// Writes the tree under `root` as a prefab file (nested instances are written out in full).
/// Object references that point outside the tree are written as null.
std::string WritePrefabJson(const GameObject& root);

/// The node at `path` under `root`: "." is the root, "Body/Head" descends by child names (the
/// first child of that name), "#2" takes the child at index 2. Null when there is none.
GameObject* FindNodeByPath(const GameObject& root, std::string_view path);
/// The path of `target` (a game object or a component's object) from `root`, using "#index" for
/// children whose name is not unique among their siblings; nothing when it is outside the tree.
std::optional<std::string> NodePathOf(const GameObject& root, const Object& target);

/// Copies the tree under `original` into the template scene `scene` (under `parent`): objects,
/// components and every serialised field, references inside the tree remapped to the copy. The
/// copy gets no callbacks. Used for nested prefab instances.
GameObject* CopyTemplateTree(const GameObject& original, Scene& scene, Transform* parent);

} // namespace engine
