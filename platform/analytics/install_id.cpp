/*
 * Gives a data folder one lasting random id: a well-formed stored id is reused, and anything else
 * there is replaced by a new one.
 */
#include "platform/analytics/install_id.h"

#include <cstdio>
#include <random>
#include <system_error>

#include "platform/analytics/durable_file.h"

namespace nn {

std::string newInstallId() {
  std::random_device device;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    // Zero padding gives eight digits for each draw, even a small one, so four draws make the 32
    // that wellFormed() asks for. The ninth char holds the terminator.
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    id += part;
  }
  return id;
}

namespace {
bool wellFormed(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}
}  // namespace

std::string loadInstallId(const std::filesystem::path& dataDir, std::string& error) {
  const std::filesystem::path file = dataDir / kInstallIdFileName;
  std::string text, ignored;
  if (readFileText(file, text, ignored)) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (wellFormed(text)) return text;
  }
  std::string id = newInstallId();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    error = "cannot create " + dataDir.string() + ": " + ec.message();
    return id;
  }
  // The outcome does not change the return: the id serves this run either way.
  replaceFileDurably(file, id + "\n", error);
  return id;
}

}  // namespace nn
