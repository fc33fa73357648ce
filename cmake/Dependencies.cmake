# Third-party libraries, all from Debian packages (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(OpenSSL REQUIRED)
# Bullet's own CMake config carries relative include paths; pkg-config is reliable.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
if(SR_BUILD_TESTS OR SR_FUZZ) # the prefab fuzz target uses the asset tests' fixture
    find_package(GTest CONFIG REQUIRED)
endif()
if(SR_BUILD_BENCH)
    find_package(benchmark CONFIG REQUIRED)
endif()
