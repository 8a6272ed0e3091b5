#pragma once
// Reflection entries of the connectivity check.
namespace nn {
/// Registers internetCheck with its fields and operations (idempotent; call before loading scenes).
void registerConnectivityTypes();
}  // namespace nn
