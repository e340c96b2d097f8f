// Loads a shipped stage template headless and readies its path finder, for the benchmarks that walk on it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "academy/world/InGameAstar.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"

namespace bench {

// Aborts when the template does not load: a benchmark over a missing map measures nothing.
inline Kestrune::InGameAstar* LoadStagePathFinder(engine::HeadlessHost& host, const char* key) {
  engine::Log::SetConsoleEnabled(false);
  engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
  auto op = engine::AssetStore::InstantiateAsync(key);
  for (int i = 0; i < 10 && !op.IsDone(); ++i) host.Step();
  if (!op.Succeeded()) {
    std::fprintf(stderr, "%s did not load: %s\n", key, op.IsDone() ? op.error().c_str() : "still loading");
    std::abort();
  }
  auto* astar = op.Result()->GetComponentInChildren<Kestrune::InGameAstar>();
  astar->Init();
  return astar;
}

}  // namespace bench
