/*
 * Loads a folder of WAV files through Resources, to show that a broken file is logged and left out
 * while its neighbours still load. The test writes its own assets folder, points AssetPaths at it,
 * and puts the former root back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "tests/engine/audio/wav_builder.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

// Creates the missing parent folders; the stream is closed on return, so the file can be read at
// once.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(WavResourceTest, BuiltInWavFilesLoadAsClipsAndABrokenOneIsReportedWithItsFile) {
    testing_support::TempFolder temp;
    const std::filesystem::path& root = temp.Path();
    auto folder = root / "Resources" / "AudioClip";
    WriteFile(folder / "Bell_Sound.wav", audio_test::MakeWav({1, 1, 22050, 16, false}, std::vector<double>(2205, 0.5)));
    WriteFile(folder / "Broken_Sound.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', '!', '!'});
    WriteFile(folder / "Theme_Music.wav", audio_test::MakeWav({3, 2, 44100, 32, false}, std::vector<double>(882, 0.1)));
    // The assets root is shared by the whole process, so the old value is kept for restoring.
    const std::string previousRoot = AssetPaths::AssetsRoot();
    AssetPaths::SetAssetsRoot(root.string());
    Resources::Reset();

    // The capture has to exist before the load, or the error line would be missed.
    LogCapture log;
    std::vector<std::shared_ptr<AudioClip>> clips = Resources::LoadAll<AudioClip>("AudioClip");
    ASSERT_EQ(clips.size(), 2u) << log.Text();
    EXPECT_EQ(clips[0]->Name(), "Bell_Sound");
    EXPECT_FLOAT_EQ(clips[0]->Length(), 0.1f);
    EXPECT_EQ(clips[1]->Name(), "Theme_Music");
    EXPECT_EQ(clips[1]->Channels(), 2);
    EXPECT_EQ(clips[1]->Frequency(), 44100);
    // Stops the test here if the error is absent, since Lines()[0] below needs a line to read.
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1) << log.Text();
    EXPECT_EQ(log.Lines()[0].text,
              "Asset load failed: Resources/AudioClip/Broken_Sound.wav: not a WAV file (no RIFF/WAVE header)");
    // Loading by path, without the extension, must return the very object LoadAll gave out, not a
    // second decoded clip.
    EXPECT_EQ(Resources::Load<AudioClip>("AudioClip/Theme_Music"), clips[1]);

    AssetPaths::SetAssetsRoot(previousRoot);
    Resources::Reset();
}

} // namespace
