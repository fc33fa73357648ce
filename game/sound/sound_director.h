#pragma once
/// `SoundDirector`: the game's sounds and music, decided in one place. It listens to what the
/// game already tells — the runner's energy and knock-backs, the props' contacts, the glass
/// panes and the finish, every button tap and every screen shown — and plays the matching clip
/// through the framework's audio controller, whose sound and music switches (the settings
/// screen's) mute it. It sits on the game scene and brings the audio controller up itself.
///
/// Music: "Menu" while the menu shows, "Run" from the in-game screen on; the dance at the finish
/// and a lost run stop it. Main thread only.

#include <map>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"

class Level;
class Player;
class Prop;

class SoundDirector : public engine::Behaviour {
    ENGINE_COMPONENT(SoundDirector)

    /// Unscaled seconds within which one sound does not start again: the blocks of a wall or two
    /// triggers of one prop reached in the same step give one sound, not a pile of them.
    static constexpr double kRepeatSeconds = 0.08;
    /// Volume of the music loops under the sounds (0 to 1).
    static constexpr float kMusicVolume = 0.45f;

    /// Brings up the audio controller (unless it already runs in this world) and starts listening.
    void Start() override;

    /// The sound a runner's contact with this prop makes, by the prop's class (a pick-up by the
    /// sign of its energy); empty for none. Classes are named, not linked, so that a kind of prop
    /// is given its sound here whichever module defines it.
    static std::string ContactSound(const Prop& prop);

    /// The music that plays (or would, while music is muted or the clips still load); empty for
    /// none.
    const std::string& Music() const { return music_; }
    /// Whether the audio controller has loaded its clips, so sounds can play.
    bool IsReady() const { return ready_; }

private:
    /// Listens to the runner and the level that the game has just put on stage.
    void Attach(Player* player, Level* level);
    void OnEnergyChanged(bool full);
    void PlaySound(const std::string& name);
    /// Loops `name` (once ready and not muted), stopping the music before it; the same music goes on.
    void PlayMusic(const std::string& name);
    void StopMusic();
    /// Starts `music_` on its object when it is not playing (after loading, after unmuting).
    void ResumeMusic();

    std::string music_;
    bool ready_ = false;
    /// The runner's energy was full at the last change.
    bool wasFull_ = false;
    engine::Ref<Player> player_;
    /// Unscaled time each sound last started.
    std::map<std::string, double> lastStart_;
};
