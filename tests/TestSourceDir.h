#pragma once
// The source tree's path, for tests that read data/ and fixtures (KR_SOURCE_DIR expands to a call of it).
const char* KrTestSourceDir();
