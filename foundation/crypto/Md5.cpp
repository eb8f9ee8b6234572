#include "foundation/crypto/Md5.h"

#include <openssl/evp.h>

#include "foundation/base/Check.h"

struct Md5Context::State {
  EVP_MD_CTX* ctx = nullptr;
};

namespace {

void StartDigest(EVP_MD_CTX* ctx) {
  // Only fails when memory runs out; a digest that silently went wrong would
  // be worse than stopping.
  ZAVRO_CHECK(EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1);
}

}  // namespace

Md5Context::Md5Context() : state_(std::make_unique<State>()) {
  state_->ctx = EVP_MD_CTX_new();
  ZAVRO_CHECK(state_->ctx != nullptr);
  StartDigest(state_->ctx);
}

Md5Context::~Md5Context() { EVP_MD_CTX_free(state_->ctx); }

void Md5Context::Update(const void* data, size_t length) {
  if (length > 0) EVP_DigestUpdate(state_->ctx, data, length);
}

Md5Bytes Md5Context::Final() {
  Md5Bytes digest{};
  unsigned int size = 0;
  EVP_DigestFinal_ex(state_->ctx, digest.data(), &size);
  StartDigest(state_->ctx);
  return digest;
}

Md5Bytes Md5Digest(const void* data, size_t length) {
  Md5Context context;
  context.Update(data, length);
  return context.Final();
}

std::string Md5DigestToHex(const Md5Bytes& digest, bool lower_case) {
  const char* digits = lower_case ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string out;
  out.reserve(32);
  for (uint8_t b : digest) {
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}
