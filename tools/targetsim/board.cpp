// The simulated board's public face: start and stop, settings, memory and
// register access, faults and the trace, forwarded to its engine.
#include "tools/targetsim/board.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "tools/targetsim/engine.h"

namespace targetsim {

// Members are initialised in the order of their declaration, so memory_ takes fillByte before
// config is moved into the engine, and it exists when the engine binds its reference to it.
Board::Board(Config config) : memory_(config.fillByte), engine_(std::make_unique<Engine>(*this, std::move(config))) {}

// The thread uses the engine and the memory, so it must be joined before the members go;
// destroying a joinable std::thread would end the program.
Board::~Board() { Stop(); }

bool Board::Start() {
  if (thread_.joinable()) return true;
  if (started_) {
    error_ = "the board was stopped; make a new one";
    return false;
  }
  // Set before Open, so a failed Open uses up the board's single start as well.
  started_ = true;
  error_.clear();
  if (!engine_->Open(error_)) return false;
  // Copied before the thread exists, so SlavePath() needs no lock.
  slavePath_ = engine_->SlavePath();
  thread_ = std::thread([this] { engine_->Run(); });
  return true;
}

// RequestStop wakes the thread, whose Run then returns. Not for use in a call handler or trace
// sink: they run on that thread, which cannot join itself.
void Board::Stop() {
  if (!thread_.joinable()) return;
  engine_->RequestStop();
  thread_.join();
}

bool Board::Running() const { return thread_.joinable(); }

Config Board::GetConfig() const { return engine_->GetConfig(); }
void Board::SetConfig(const Config& config) { engine_->SetConfig(config); }
void Board::SetCallHandler(CallHandler handler) { engine_->SetCallHandler(std::move(handler)); }

uint16_t Board::Sp() const { return memory_.ReadWord(GetConfig().spAddress); }
void Board::SetSp(uint16_t value) { memory_.WriteWord(GetConfig().spAddress, value); }
uint16_t Board::Cp() const { return memory_.ReadWord(GetConfig().cpAddress); }
void Board::SetCp(uint16_t value) { memory_.WriteWord(GetConfig().cpAddress, value); }
// The mask folds n into 0..15, so 16 means R0. With CP at 0xF600, R8 lies at 0xF600 + 16 = 0xF610.
uint16_t Board::Reg(int n) const { return memory_.ReadWord(Cp() + 2u * static_cast<uint32_t>(n & 15)); }
void Board::SetReg(int n, uint16_t value) { memory_.WriteWord(Cp() + 2u * static_cast<uint32_t>(n & 15), value); }

void Board::Reset() {
  if (thread_.joinable()) {
    // Waits until the board's thread has taken the reset, for at most two seconds.
    engine_->RequestReset();
  } else {
    phase_ = Phase::Boot;
  }
}

uint32_t Board::MonitorEntry() const { return engine_->MonitorEntry(); }
std::vector<uint8_t> Board::LoaderImage() const { return engine_->LoaderImage(); }
std::vector<uint8_t> Board::KernelImage() const { return engine_->KernelImage(); }

void Board::InjectFault(const Fault& fault) { engine_->InjectFault(fault); }
void Board::InjectLineFault(const LineFault& fault) { engine_->InjectLineFault(fault); }
// Also ends a silence, whether SetSilent or a line fault began it.
void Board::ClearFaults() { engine_->ClearFaults(); }
void Board::SetSilent(bool silent) { engine_->SetSilent(silent); }
void Board::SendUnasked(const std::vector<uint8_t>& bytes) { engine_->SendUnasked(bytes); }

Counters Board::GetCounters() const { return engine_->GetCounters(); }
std::vector<TraceEntry> Board::Trace() const { return engine_->Trace(); }

// Bytes are traced on arrival, so those a LoseReceived fault drops are included. Older ones are
// missing once the trace has passed traceLimit and shed its older half.
std::vector<uint8_t> Board::ReceivedBytes() const {
  std::vector<uint8_t> out;
  for (const auto& e : Trace())
    if (e.fromPc) out.push_back(e.byte);
  return out;
}

std::vector<uint8_t> Board::SentBytes(bool echoes) const {
  std::vector<uint8_t> out;
  for (const auto& e : Trace())
    if (!e.fromPc && (echoes || !e.echo)) out.push_back(e.byte);
  return out;
}

void Board::ClearTrace() { engine_->ClearTrace(); }
void Board::SetTraceSink(std::function<void(const TraceEntry&)> sink) { engine_->SetTraceSink(std::move(sink)); }
// pred runs on the caller's thread with no engine lock held, so it may call the board's getters.
// It is checked at least once, even with a zero timeout.
bool Board::WaitUntil(const std::function<bool()>& pred, Millis timeout) const {
  return engine_->WaitUntil(pred, timeout);
}
int Board::LineBaud() const { return engine_->LineBaud(); }

// Other lines are skipped, a later definition replaces an earlier one, and an address the file
// does not define keeps its value. "SFR 0xFE12 SP;" sets spAddress to 0xFE12.
bool ApplySfrFile(const std::string& path, Config& config) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string keyword, address, name;
    if (!(words >> keyword >> address >> name)) continue;
    for (auto& ch : keyword) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // At least three characters, so that a digit can follow the two-character prefix cut off
    // below.
    if ((keyword != "SFR" && keyword != "ESFR") || address.size() < 3) continue;
    for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Takes the semicolon off "SP;" but keeps an underscore, which can belong to a name.
    while (!name.empty() && !std::isalnum(static_cast<unsigned char>(name.back())) && name.back() != '_')
      name.pop_back();
    uint32_t value = 0;
    try {
      value = static_cast<uint32_t>(std::stoul(address.substr(2), nullptr, 16));
    } catch (...) {
      continue;
    }
    if (name == "SP") config.spAddress = value;
    if (name == "CP") config.cpAddress = value;
  }
  return true;
}

}  // namespace targetsim
