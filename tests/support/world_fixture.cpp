/*
 * Gives each test a scratch folder and keeps the application's persistent data path on it while
 * the fixture lives, clearing the path before the folder is removed.
 */
#include "tests/support/world_fixture.h"

#include <atomic>
#include <system_error>

#include <unistd.h>

#include "engine/platform/application.h"

namespace testing_support {

TempFolder::TempFolder() {
    // The process id separates test programs running at once, the counter the folders within one.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("shape-runner-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

WorldFixture::WorldFixture() {
    engine::Application::SetPersistentDataPath(dataFolder.Path().string());
}

WorldFixture::~WorldFixture() {
    engine::Application::SetPersistentDataPath("");
}

} // namespace testing_support
