#pragma once

// The performance statistics of a test run: sampled every frame while running, folded into windows of one
// second of unscaled time and written as CSV rows to a file under "GameStats" in the persistent data folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/DateTime.h"

namespace Kestrune {

class KrCommandParams;

struct KrStatsParams {
  float allocatedMemory = 0, reservedMemory = 0, managedMemory = 0, fps = 0, gcMemory = 0, systemMemory = 0,
        cpuTotalFrameTime = 0, cpuMainThreadFrameTime = 0, cpuRenderThreadFrameTime = 0, gpuFrameTime = 0,
        batchesCount = 0, setPassCallsCount = 0, trianglesCount = 0, verticesCount = 0, batteryTemperature = 0;
  void ToZero();
  void ToMax();
};

struct KrGameStatsCommandParams {
  std::string messageId;
  std::string commandName;
};

// One window: per counter the largest, smallest and mean value of its frames; the requests and comments that
// came in it; when it closed.
class KrStats {
 public:
  KrStats();

  KrStatsParams maxStats, minStats, avgStats;
  std::vector<int> thermalStatusList;
  std::vector<KrGameStatsCommandParams> commandParams;
  std::vector<std::string> comments;
  engine::DateTime now;

  // Each folds the frame's value in; n is the frame's number in the window, 1 for the first.
  void UpdateAllocatedMemory(float value, int n);
  void UpdateReservedMemory(float value, int n);
  void UpdateManagedMemory(float value, int n);
  void UpdateFPS(short value, int n);
  void UpdateGcMemory(float value, int n);
  void UpdateSystemMemory(float value, int n);
  void UpdateCpuTotalFrameTime(float value, int n);
  void UpdateCpuMainThreadFrameTime(float value, int n);
  void UpdateCpuRenderThreadFrameTime(float value, int n);
  void UpdateGpuFrameTime(float value, int n);
  void UpdateBatchesCount(int value, int n);
  void UpdateSetPassCallsCount(int value, int n);
  void UpdateTrianglesCount(int value, int n);
  void UpdateVerticesCount(int value, int n);
  void UpdateBatteryTemperature(float value, int n);
  // A negative status (none known) is left out.
  void UpdateThermalStatus(int status, int n);
  void UpdateTime();
  // A request that could not be read (null) counts as "invalidCommand" with no id.
  void AddCommandEvent(const KrCommandParams* record);
  void AddComment(const std::string& text);

  // The window's row, without its line break.
  std::string ConvertToCsv() const;
  static std::string GetCsvColumns();

 private:
  void Fold(float KrStatsParams::*field, float value, int n);
};

class KrGameStats {
 public:
  static inline float StatsListSamplingInterval = 1.0f;
  static inline int CsvFileUpdateCondition = 100;

  KrGameStats();

  // A new file with the header, a new window; sampling on.
  void Start();
  // The rows pending are written; sampling off. The window in progress is dropped.
  void Stop();
  // The file: whole for startIndex below 2, else the header and the rows from line startIndex on (line 0 is the
  // header); the empty text when there is no file or it cannot be read.
  std::string Query(int startIndex);
  // One frame's sample, taken by the runner after the queue's cycle.
  void Cycle();
  // `record` is the request's common members, or null when the request could not be read; kept only while
  // running.
  void SetCommandEvent(const KrCommandParams* record);
  // A driver's comment, kept only while running.
  void SetComment(const std::string& text);
  void FlushStatsList();
  void AppendCsvFile(const std::string& text);
  void UpdateStatus(int cycleCount);

  bool isRunning() const { return isRunning_; }
  const std::optional<std::filesystem::path>& externalPath() const { return externalPath_; }

 private:
  std::vector<KrStats> statsList;
  std::optional<std::filesystem::path> externalPath_;
  KrStats stats;
  int cycleCount = 0;
  float accDeltaTime = 0;
  bool isRunning_ = false;
};

}  // namespace Kestrune
