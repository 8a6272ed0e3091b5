// The names of the networks' enumerations, as log lines and the console write them.
#include <array>

#include "platform/ads/consent_service.h"
#include "platform/ads/secondary_network.h"

namespace nn::adnet {

namespace {
constexpr std::array<const char*, 4> kConsentNames = {"unknown", "required", "notrequired", "obtained"};
}

const char* consentStatusName(ConsentStatus s) {
  const auto i = static_cast<size_t>(s);
  return i < kConsentNames.size() ? kConsentNames[i] : "?";
}

std::optional<ConsentStatus> consentStatusFromName(std::string_view name) {
  for (size_t i = 0; i < kConsentNames.size(); ++i)
    if (name == kConsentNames[i]) return static_cast<ConsentStatus>(i);
  return std::nullopt;
}

const char* errorName(SecondaryInitError e) {
  switch (e) {
    case SecondaryInitError::InternalError: return "INTERNAL_ERROR";
    case SecondaryInitError::InvalidArgument: return "INVALID_ARGUMENT";
  }
  return "?";
}

const char* errorName(SecondaryLoadError e) {
  switch (e) {
    case SecondaryLoadError::InitializeFailed: return "INITIALIZE_FAILED";
    case SecondaryLoadError::InternalError: return "INTERNAL_ERROR";
    case SecondaryLoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case SecondaryLoadError::NoFill: return "NO_FILL";
    case SecondaryLoadError::Timeout: return "TIMEOUT";
  }
  return "?";
}

const char* errorName(SecondaryShowError e) {
  switch (e) {
    case SecondaryShowError::NotInitialized: return "NOT_INITIALIZED";
    case SecondaryShowError::NotReady: return "NOT_READY";
    case SecondaryShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case SecondaryShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case SecondaryShowError::NoConnection: return "NO_CONNECTION";
    case SecondaryShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case SecondaryShowError::InternalError: return "INTERNAL_ERROR";
    case SecondaryShowError::Timeout: return "TIMEOUT";
  }
  return "?";
}

const char* completionName(CompletionState s) {
  switch (s) {
    case CompletionState::Completed: return "COMPLETED";
    case CompletionState::Skipped: return "SKIPPED";
    case CompletionState::Unknown: return "UNKNOWN";
  }
  return "?";
}

}  // namespace nn::adnet
