/*
 * Samples the process once per frame, folds the samples into a window's maximum, minimum and mean,
 * and turns each closed window into one CSV row. Start picks the file and writes the header. Cycle
 * then drives the rest: UpdateStatus feeds the open window, which moves to the pending list once
 * enough unscaled time has gone by, and FlushStatsList appends the pending rows to the file. Query
 * flushes first and reads the same file back. Requests and comments go straight into the open
 * window, so they appear in the row of the window they arrived in.
 */
#include "testserver/KrGameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/render/RenderSystem.h"
#include "engine/time/FrameTimings.h"
#include "engine/time/Time.h"
#include "testserver/KrCommandParams.h"
#include "testserver/KrRunner.h"

namespace Kestrune {

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr double kMiB = 1048576.0;
constexpr const char* kTimeFormat = "yyyy-MM-dd_HH-mm-ss";

// The integer a column shows: the fraction dropped, held to the int range (NaN reads 0).
long long ToColumn(double value) {
  // NaN has to be caught first, because clamping does not remove it and converting it to an
  // integer is undefined. Otherwise 59.94 gives 59, -1.9 gives -1 and the largest float gives
  // 2147483647.
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  return static_cast<long long>(std::trunc(std::clamp(value, lo, hi)));
}

// A text field of the row between quotes: a quote inside is doubled and a line break becomes a blank, so a
// driver's text can neither end the field nor the row.
std::string Quoted(const std::string& text) {
  // For example, the text say "hi" becomes "say ""hi""" in the row, and an empty text becomes a
  // pair of quotes.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += "\"\"";
    else if (c == '\n' || c == '\r') out += ' ';
    else out += c;
  }
  return out + "\"";
}

// Applies `part` to each item and puts a semicolon between the results, never after the last; an
// empty list gives the empty text. Semicolons keep several values inside one CSV field.
template <class T, class F>
std::string Joined(const std::vector<T>& items, F part) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ';';
    out += part(items[i]);
  }
  return out;
}

// fps of one frame: 1 / delta to the nearest integer (halves to even), held to the 16-bit range; 0 when the
// quotient is no finite number (a frame of delta 0).
short FpsOf(float unscaledDelta) {
  // A delta of 0.02 gives 50. A delta of 0.00001 gives 100000, which is held to 32767 so that the
  // cast to short cannot overflow. Clamping comes after the finite test, or a delta of 0 would
  // read 32767 rather than 0.
  const double fps = 1.0 / static_cast<double>(unscaledDelta);
  if (!std::isfinite(fps)) return 0;
  const double rounded = std::nearbyint(std::clamp(fps, -32768.0, 32767.0));
  return static_cast<short>(rounded);
}

}  // namespace

void KrStatsParams::ToZero() { *this = KrStatsParams{}; }

void KrStatsParams::ToMax() {
  // Every counter of the struct must be listed here. One left out would keep its 0, and a minimum
  // starting at 0 could never show a larger smallest value.
  for (float* f : {&allocatedMemory, &reservedMemory, &managedMemory, &fps, &gcMemory, &systemMemory,
                   &cpuTotalFrameTime, &cpuMainThreadFrameTime, &cpuRenderThreadFrameTime, &gpuFrameTime,
                   &batchesCount, &setPassCallsCount, &trianglesCount, &verticesCount, &batteryTemperature})
    *f = kFloatMax;
}

// Minimums start at the largest float so that the first sample replaces them. The starting mean
// does not matter, since the first frame gives it a weight of 0.
KrStats::KrStats() {
  maxStats.ToZero();
  avgStats.ToZero();
  minStats.ToMax();
}

// The mean is rebuilt from the previous mean and the frame number, so no sum is stored. Samples
// 10, 20 and 60 with n of 1, 2 and 3 give 10, then (10 * 1 + 20) / 2 = 15, then (15 * 2 + 60) / 3
// = 30. The result holds only if n rises by one per call for the same counter; an n below 1 counts
// as 1 and restarts the mean.
void KrStats::Fold(float KrStatsParams::*field, float value, int n) {
  maxStats.*field = std::max(maxStats.*field, value);
  minStats.*field = std::min(minStats.*field, value);
  const float count = static_cast<float>(std::max(n, 1));
  avgStats.*field = (avgStats.*field * (count - 1) + value) / count;
}

void KrStats::UpdateAllocatedMemory(float v, int n) { Fold(&KrStatsParams::allocatedMemory, v, n); }
void KrStats::UpdateReservedMemory(float v, int n) { Fold(&KrStatsParams::reservedMemory, v, n); }
void KrStats::UpdateManagedMemory(float v, int n) { Fold(&KrStatsParams::managedMemory, v, n); }
void KrStats::UpdateFPS(short value, int n) {
  const float v = static_cast<float>(value);
  maxStats.fps = std::max(maxStats.fps, v);
  minStats.fps = std::min(minStats.fps, v);
  // The same running mean as in Fold, written as a step towards the new value: a mean of 50 after
  // one frame and then 60 gives 50 + 10 / 2 = 55.
  avgStats.fps += (v - avgStats.fps) / static_cast<float>(std::max(n, 1));
}
void KrStats::UpdateGcMemory(float v, int n) { Fold(&KrStatsParams::gcMemory, v, n); }
void KrStats::UpdateSystemMemory(float v, int n) { Fold(&KrStatsParams::systemMemory, v, n); }
void KrStats::UpdateCpuTotalFrameTime(float v, int n) { Fold(&KrStatsParams::cpuTotalFrameTime, v, n); }
void KrStats::UpdateCpuMainThreadFrameTime(float v, int n) { Fold(&KrStatsParams::cpuMainThreadFrameTime, v, n); }
void KrStats::UpdateCpuRenderThreadFrameTime(float v, int n) { Fold(&KrStatsParams::cpuRenderThreadFrameTime, v, n); }
void KrStats::UpdateGpuFrameTime(float v, int n) { Fold(&KrStatsParams::gpuFrameTime, v, n); }
// The integer counters are stored as floats like the others, which are exact up to 16777216;
// larger counts may be rounded.
void KrStats::UpdateBatchesCount(int v, int n) { Fold(&KrStatsParams::batchesCount, static_cast<float>(v), n); }
void KrStats::UpdateSetPassCallsCount(int v, int n) {
  Fold(&KrStatsParams::setPassCallsCount, static_cast<float>(v), n);
}
void KrStats::UpdateTrianglesCount(int v, int n) { Fold(&KrStatsParams::trianglesCount, static_cast<float>(v), n); }
void KrStats::UpdateVerticesCount(int v, int n) { Fold(&KrStatsParams::verticesCount, static_cast<float>(v), n); }
void KrStats::UpdateBatteryTemperature(float v, int n) { Fold(&KrStatsParams::batteryTemperature, v, n); }

// Statuses are kept one by one rather than folded, because the row shows their median, which needs
// the whole list.
void KrStats::UpdateThermalStatus(int status, int /*n*/) {
  if (status >= 0) thermalStatusList.push_back(status);
}

// Called as the window closes, so the row's time marks its end, not its beginning.
void KrStats::UpdateTime() { now = engine::DateTime::Now(); }

void KrStats::AddCommandEvent(const KrCommandParams* record) {
  if (!record) {
    // An entry is added even for an unreadable request, so the command and message columns keep
    // the same number of parts and the nth command belongs to the nth id.
    commandParams.push_back({"", "invalidCommand"});
    return;
  }
  commandParams.push_back({record->messageId.value_or(""), record->commandName.value_or("")});
}

void KrStats::AddComment(const std::string& text) { comments.push_back(text); }

// The names must stay in the order in which ConvertToCsv writes the values: 3 leading columns, 14
// counters with 3 columns each, 3 thermal, 3 battery and the comment, 52 in all. Nothing checks
// this at run time, so a counter added to one must be added to the other at the same place.
std::string KrStats::GetCsvColumns() {
  return "Time,Cmd,Msg,AllocatedMemoryMax,AllocatedMemoryMin,AllocatedMemoryAvg,ReservedMemoryMax,"
         "ReservedMemoryMin,ReservedMemoryAvg,ManagedMemoryMax,ManagedMemoryMin,ManagedMemoryAvg,"
         "GcReservedMemoryMax,GcReservedMemoryMin,GcReservedMemoryAvg,SystemMemoryMax,SystemMemoryMin,"
         "SystemMemoryAvg,FPSMax,FPSMin,FPSAvg,CPUTotalFrameTimeMax,CPUTotalFrameTimeMin,CPUTotalFrameTimeAvg,"
         "CPUMainThreadFrameTimeMax,CPUMainThreadFrameTimeMin,CPUMainThreadFrameTimeAvg,"
         "CPURenderThreadFrameTimeMax,CPURenderThreadFrameTimeMin,CPURenderThreadFrameTimeAvg,GPUFrameTimeMax,"
         "GPUFrameTimeMin,GPUFrameTimeAvg,BatchesCountMax,BatchesCountMin,BatchesCountAvg,SetPassCallsCountMax,"
         "SetPassCallsCountMin,SetPassCallsCountAvg,TrianglesCountMax,TrianglesCountMin,TrianglesCountAvg,"
         "VerticesCountMax,VerticesCountMin,VerticesCountAvg,ThermalStatusMax,ThermalStatusMin,"
         "ThermalStatusMedian,BatteryTemperatureMax,BatteryTemperatureMin,BatteryTemperatureAvg,Comment";
}

std::string KrStats::ConvertToCsv() const {
  std::vector<int> thermal = thermalStatusList;
  // With no known status the row shows -1 three times. The entry also keeps back(), front() and
  // the median index valid below.
  if (thermal.empty()) thermal.push_back(-1);
  std::sort(thermal.begin(), thermal.end());
  std::string row = Quoted(now.ToString(kTimeFormat)) + ",";
  row += Quoted(Joined(commandParams, [](const KrGameStatsCommandParams& p) { return p.commandName; })) + ",";
  row += Quoted(Joined(commandParams, [](const KrGameStatsCommandParams& p) {
           // Only the part of the id before its first dash is shown: "a1b2-c3d4" gives "a1b2".
           // Without a dash, find returns npos and the whole id is kept.
           return p.messageId.substr(0, p.messageId.find('-'));
         })) +
         ",";
  for (float KrStatsParams::*field :
       {&KrStatsParams::allocatedMemory, &KrStatsParams::reservedMemory, &KrStatsParams::managedMemory,
        &KrStatsParams::gcMemory, &KrStatsParams::systemMemory, &KrStatsParams::fps, &KrStatsParams::cpuTotalFrameTime,
        &KrStatsParams::cpuMainThreadFrameTime, &KrStatsParams::cpuRenderThreadFrameTime, &KrStatsParams::gpuFrameTime,
        &KrStatsParams::batchesCount, &KrStatsParams::setPassCallsCount, &KrStatsParams::trianglesCount,
        &KrStatsParams::verticesCount}) {
    for (const KrStatsParams* p : {&maxStats, &minStats, &avgStats})
      row += std::to_string(ToColumn(p->*field)) + ",";
  }
  // The list is sorted, so its last entry is the maximum and its first the minimum. For an even
  // count the median is the upper of the two middle entries: 0, 1, 2, 3 gives index 2 and so 2.
  row += std::to_string(thermal.back()) + "," + std::to_string(thermal.front()) + "," +
         std::to_string(thermal[thermal.size() / 2]) + ",";
  // Battery temperature stays out of the loop above because its columns come after the thermal
  // ones.
  for (const KrStatsParams* p : {&maxStats, &minStats, &avgStats})
    row += std::to_string(ToColumn(p->batteryTemperature)) + ",";
  row += Quoted(Joined(comments, [](const std::string& c) { return c; }));
  return row;
}

KrGameStats::KrGameStats() { statsList.reserve(static_cast<size_t>(CsvFileUpdateCondition)); }

void KrGameStats::Start() {
  const engine::DateTime started = engine::DateTime::Now();
  const std::filesystem::path folder = engine::Paths::PersistentDataPath() / "GameStats";
  std::error_code ec;
  // The error code overload does not throw. If the folder cannot be made, the failure shows up as
  // the warning from AppendCsvFile.
  std::filesystem::create_directories(folder, ec);
  const std::string stem = engine::CompositeFormatter::Format("{0}_{1}", "stats", started.ToString(kTimeFormat));
  // A start within the same second as the last one gets a file of its own.
  std::filesystem::path file = folder / (stem + ".csv");
  // The second file of the same second ends in "_2", the next in "_3". If the existence check
  // itself fails it returns false, so the loop ends.
  for (int i = 2; std::filesystem::exists(file, ec); ++i) file = folder / (stem + "_" + std::to_string(i) + ".csv");
  // Must be set before the header is written, since AppendCsvFile takes its target from here.
  externalPath_ = file;
  AppendCsvFile(KrStats::GetCsvColumns() + "\n");
  // Everything from an earlier run is reset here, so a second Start without a Stop begins a new
  // file and an empty window.
  statsList.clear();
  cycleCount = 0;
  accDeltaTime = 0;
  isRunning_ = true;
  stats = KrStats();
  engine::Log::Info("KrGameStats Start");
}

// The path is kept, so Query can still read the finished file after the run has stopped.
void KrGameStats::Stop() {
  FlushStatsList();
  isRunning_ = false;
  engine::Log::Info("KrGameStats Stop");
}

void KrGameStats::Cycle() {
  if (!isRunning_) return;
  // Counted before sampling, so the window's first frame has number 1, as the running means
  // require.
  ++cycleCount;
  accDeltaTime += engine::Time::unscaledDeltaTime();
  UpdateStatus(cycleCount);
  // The comparison is strict: with an interval of 1 and frames of 0.5 seconds, the second frame
  // reaches exactly 1.0 and stays in the window, and the third closes it at 1.5. The excess is not
  // carried over.
  if (accDeltaTime > StatsListSamplingInterval) {
    stats.UpdateTime();
    statsList.push_back(std::move(stats));
    cycleCount = 0;
    accDeltaTime = 0;
    // The window was moved from above, so it needs a fresh value before the next frame folds into
    // it.
    stats = KrStats();
  }
  // A window that has just closed leaves the count at 0, and 0 % 100 is 0, so its row is written
  // in this same call. At other multiples with nothing pending the flush returns at once. The
  // divisor must not be 0.
  if (cycleCount % CsvFileUpdateCondition == 0) FlushStatsList();
}

void KrGameStats::UpdateStatus(int n) {
  const engine::ProcessMemory memory = engine::ProcessMemory::Read();
  // The division is done in double and only the result narrowed to float. 1572864 bytes give 1.5,
  // which the row shows as 1.
  stats.UpdateAllocatedMemory(static_cast<float>(static_cast<double>(memory.heapAllocated) / kMiB), n);
  stats.UpdateReservedMemory(static_cast<float>(static_cast<double>(memory.heapReserved) / kMiB), n);
  // A counter without a source is still folded in as 0. Skipped, its minimum would stay at the
  // largest float and the row would show 2147483647.
  stats.UpdateManagedMemory(0, n);  // there is no garbage-collected heap
  stats.UpdateFPS(FpsOf(engine::Time::unscaledDeltaTime()), n);
  stats.UpdateGcMemory(0, n);
  stats.UpdateSystemMemory(static_cast<float>(static_cast<double>(memory.residentSet) / kMiB), n);
  // Seconds become milliseconds, so a frame of 0.0166 seconds reads 16 in the row.
  stats.UpdateCpuTotalFrameTime(static_cast<float>(engine::FrameTimings::totalSeconds() * 1000.0), n);
  stats.UpdateCpuMainThreadFrameTime(static_cast<float>(engine::FrameTimings::mainThreadSeconds() * 1000.0), n);
  stats.UpdateCpuRenderThreadFrameTime(0, n);  // no render thread
  stats.UpdateGpuFrameTime(0, n);
  engine::RenderSystem::FrameCounts drawn;
  if (const engine::RenderSystem* renderer = engine::RenderSystem::Current()) drawn = renderer->lastFrameCounts();
  stats.UpdateBatchesCount(drawn.batches, n);
  stats.UpdateSetPassCallsCount(0, n);  // no shader passes to count
  stats.UpdateTrianglesCount(drawn.triangles, n);
  stats.UpdateVerticesCount(drawn.vertices, n);
  stats.UpdateBatteryTemperature(KrRunner::GetBatteryTemperature(), n);
  stats.UpdateThermalStatus(KrRunner::GetThermalStatus(), n);
}

void KrGameStats::SetCommandEvent(const KrCommandParams* record) {
  if (isRunning_) stats.AddCommandEvent(record);
}

void KrGameStats::SetComment(const std::string& text) {
  if (isRunning_) stats.AddComment(text);
}

// The list is cleared whether or not the append succeeded, so it cannot grow without end while the
// file is unwritable.
void KrGameStats::FlushStatsList() {
  if (statsList.empty()) return;
  std::string text;
  for (const KrStats& window : statsList) text += window.ConvertToCsv() + "\n";
  AppendCsvFile(text);
  statsList.clear();
}

void KrGameStats::AppendCsvFile(const std::string& text) {
  // A warning, not an error: an error-level line would stop the save's backups for the rest of the run.
  if (!externalPath_) {
    engine::Log::Warning("Error appending to file: no statistics file was started");
    return;
  }
  // Opened and closed on each call, so the text has left the stream's buffer before Query opens
  // the file. Binary mode keeps the line breaks as written.
  std::ofstream out(*externalPath_, std::ios::app | std::ios::binary);
  if (out) out << text;
  // A stream that failed to open stays failed, so this one test reports both a failed open and a
  // failed write.
  if (!out) engine::Log::Warning("Error appending to file: cannot write {}", externalPath_->string());
}

std::string KrGameStats::Query(int startIndex) {
  engine::Log::Info("Query startIndex: {}", startIndex);
  // Brings closed windows into the file first; the window still open is not part of the answer.
  FlushStatsList();
  if (!externalPath_) {
    engine::Log::Warning("Error reading file: no statistics file was started");
    return {};
  }
  std::ifstream in(*externalPath_, std::ios::binary);
  if (!in) {
    engine::Log::Warning("Error reading file: cannot read {}", externalPath_->string());
    return {};
  }
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  if (startIndex < 2) return text;
  std::istringstream lines(text);
  std::string line, out;
  for (int index = 0; std::getline(lines, line); ++index)
    if (index == 0 || index >= startIndex) out += line + "\n";
  return out;
}

}  // namespace Kestrune
