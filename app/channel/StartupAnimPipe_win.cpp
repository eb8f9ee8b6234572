#include "app/channel/StartupAnimPipe.h"

#include <algorithm>

#ifndef PIPE_REJECT_REMOTE_CLIENTS
#define PIPE_REJECT_REMOTE_CLIENTS 0x00000008  // Wine's headers lack it; its pipes take the flag
#endif

namespace {
CStartupAnimPipe*& Instance() {
  static CStartupAnimPipe* instance = nullptr;
  return instance;
}
}  // namespace

CStartupAnimPipe& CStartupAnimPipe::GetInstance() {
  if (!Instance()) Instance() = new CStartupAnimPipe();
  return *Instance();
}

void CStartupAnimPipe::DestroyInstance() {
  delete Instance();
  Instance() = nullptr;
}

CStartupAnimPipe::CStartupAnimPipe(const char16_t* pipeName) {
  // The first instance only: a name someone else owns is not shared.
  pipe_ = CreateNamedPipeW(pipeName, PIPE_ACCESS_DUPLEX | WRITE_DAC | FILE_FLAG_FIRST_PIPE_INSTANCE,
                           PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, kBufferSize,
                           kBufferSize, 0, nullptr);
}

CStartupAnimPipe::~CStartupAnimPipe() {
  launcher_.Terminate();
  if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
  launcher_.Close();
}

std::string CStartupAnimPipe::ProgressMessage(int n) {
  return "progress:" + std::to_string(std::clamp(n, 0, 100)) + "\n";
}

std::string CStartupAnimPipe::StateMessage(std::string_view text) { return "state:" + std::string(text) + "\n"; }

void CStartupAnimPipe::Write(const std::string& message) {
  if (pipe_ == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  // No client or a client gone: the message is lost, start-up goes on.
  WriteFile(pipe_, message.data(), DWORD(message.size()), &written, nullptr);
}

void CStartupAnimPipe::SendProgress(int n) { Write(ProgressMessage(n)); }

void CStartupAnimPipe::SendState(std::string_view text) { Write(StateMessage(text)); }

void CStartupAnimPipe::SendExit() {
  Write("exit:\n");
  OutputDebugStringW(u"等待启动动画退出\n");
  // An animation that does not end must not hold the main window back.
  if (launcher_.WaitFor(kExitWaitMs))
    OutputDebugStringW(u"动画退出成功\n");
  else
    OutputDebugStringW(u"启动动画未退出,继续启动\n");
}
