/*
 * Wraps the system crypto provider so a test can make one chosen step fail with a chosen code,
 * while every other call goes to the real provider. AcquireContext returns a Context wrapper,
 * which hands out Hash wrappers, which derive Key wrappers; each checks the script before it
 * delegates. All of them share one Script through a shared_ptr. That way the settings made here,
 * and the flags and block count updated deep inside a Key, stay readable through Result after the
 * wrappers are destroyed.
 */
#pragma once

#include "platform/Crypto.h"

#include <functional>
#include <memory>
#include <vector>

namespace vzt::test {

// The system's service with one step made to fail, to reach each of the container's failure
// paths. Records the flags of every context acquisition.
class ScriptedCrypto final : public CryptProvider {
 public:
  // None scripts no failure, so every call reaches the real provider.
  enum class Step { None, Acquire, AcquireNew, CreateHash, HashData, DeriveKey, Crypt };

  struct Script {
    Step failing = Step::None;
    CryptCode code = kNteFail;
    int failingBlock = 0;                // which Encrypt/Decrypt call fails, from 0
    std::function<void()> beforeBlock;   // runs before every Encrypt/Decrypt call
    // Flags of every AcquireContext call, in call order, failed ones included.
    std::vector<std::uint32_t> acquireFlags;
    // Number of Encrypt/Decrypt calls made so far, failed ones included; Key::Before compares it
    // with failingBlock.
    int blocks = 0;
  };

  // failingBlock matters only when failing is Step::Crypt.
  explicit ScriptedCrypto(Step failing, CryptCode code = kNteFail, int failingBlock = 0)
      : script_(std::make_shared<Script>()) {
    script_->failing = failing;
    script_->code = code;
    script_->failingBlock = failingBlock;
  }

  // The action runs before every block, the failing one too, so a test can change things between
  // blocks.
  void BeforeEveryBlock(std::function<void()> action) { script_->beforeBlock = std::move(action); }

  // Acquiring without flags fails with `code` when Acquire is scripted, and with the missing
  // key container error when AcquireNew is, so that the retry with kCryptNewKeyset runs.
  Crypted<CryptContext> AcquireContext(std::string_view keyContainer, std::uint32_t flags) override {
    // Recorded before any check, so a scripted failure still shows up in acquireFlags.
    script_->acquireFlags.push_back(flags);
    const bool plain = (flags & kCryptNewKeyset) == 0;
    if (plain && script_->failing == Step::Acquire) return {nullptr, script_->code};
    if (plain && script_->failing == Step::AcquireNew) return {nullptr, kNteBadKeyset};
    // Only the retry carrying kCryptNewKeyset fails with the scripted code; this follows the
    // missing-keyset answer given to the plain call just above.
    if (!plain && script_->failing == Step::AcquireNew) return {nullptr, script_->code};
    // Past the script, the real container is opened the same way whatever flags the caller passed,
    // and only then wrapped.
    auto real = RealContext(keyContainer);
    // A failure from the real provider is passed through as is, unwrapped.
    if (!real) return real;
    return {std::make_unique<Context>(std::move(real.object), script_), kCryptOk};
  }

  // Reads the shared script, so it stays valid after the contexts, hashes and keys handed out are
  // gone.
  const Script& Result() const { return *script_; }

 private:
  using ScriptPtr = std::shared_ptr<Script>;

  // The system's own container, opened or made whatever the script pretends: Windows keeps
  // it once made and refuses to make it again.
  static Crypted<CryptContext> RealContext(std::string_view keyContainer) {
    // Tries to open the container first and creates it only on kNteBadKeyset, so repeated test
    // runs reuse the container that already exists.
    auto real = SystemCrypto().AcquireContext(keyContainer, 0);
    if (!real && real.error == kNteBadKeyset) real = SystemCrypto().AcquireContext(keyContainer, kCryptNewKeyset);
    return real;
  }

  class Key final : public CryptKey {
   public:
    Key(std::unique_ptr<CryptKey> real, ScriptPtr script) : real_(std::move(real)), script_(std::move(script)) {}
    CryptCode Encrypt(bool final, std::span<unsigned char> data) override {
      // The script is checked before the real key, so a failing block never reaches the real
      // cipher.
      if (const CryptCode error = Before(); error != kCryptOk) return error;
      return real_->Encrypt(final, data);
    }
    CryptCode Decrypt(bool final, std::span<unsigned char> data) override {
      if (const CryptCode error = Before(); error != kCryptOk) return error;
      return real_->Decrypt(final, data);
    }

   private:
    CryptCode Before() {
      if (script_->beforeBlock) script_->beforeBlock();
      // The counter moves on every call, failing or not. For example, with failingBlock 2, calls 0
      // and 1 pass, call 2 returns the scripted code, and any later call passes again.
      const int block = script_->blocks++;
      return script_->failing == Step::Crypt && block == script_->failingBlock ? script_->code : kCryptOk;
    }
    std::unique_ptr<CryptKey> real_;
    ScriptPtr script_;
  };

  class Hash final : public CryptHash {
   public:
    Hash(std::unique_ptr<CryptHash> real, ScriptPtr script) : real_(std::move(real)), script_(std::move(script)) {}
    CryptCode HashData(std::span<const unsigned char> data) override {
      // A scripted HashData failure hits every call, not only the first.
      return script_->failing == Step::HashData ? script_->code : real_->HashData(data);
    }
    // Reading and setting the hash value are never scripted to fail; they always go straight to
    // the real hash.
    CryptCode GetValue(std::vector<unsigned char>& digest) override { return real_->GetValue(digest); }
    CryptCode SetValue(std::span<const unsigned char> digest) override { return real_->SetValue(digest); }
    Crypted<CryptKey> DeriveKey(std::uint32_t algorithm, std::uint32_t flags) override {
      // The failure comes before any real key is derived; on success the real key is wrapped so
      // that the Crypt step can be scripted.
      if (script_->failing == Step::DeriveKey) return {nullptr, script_->code};
      auto real = real_->DeriveKey(algorithm, flags);
      if (!real) return real;
      return {std::make_unique<Key>(std::move(real.object), script_), kCryptOk};
    }

   private:
    std::unique_ptr<CryptHash> real_;
    ScriptPtr script_;
  };

  class Context final : public CryptContext {
   public:
    Context(std::unique_ptr<CryptContext> real, ScriptPtr script) : real_(std::move(real)), script_(std::move(script)) {}
    Crypted<CryptHash> CreateHash(std::uint32_t algorithm) override {
      // Fails before the real hash is created; on success the real hash is wrapped, so HashData
      // and DeriveKey can be scripted in turn.
      if (script_->failing == Step::CreateHash) return {nullptr, script_->code};
      auto real = real_->CreateHash(algorithm);
      if (!real) return real;
      return {std::make_unique<Hash>(std::move(real.object), script_), kCryptOk};
    }

   private:
    std::unique_ptr<CryptContext> real_;
    ScriptPtr script_;
  };

  ScriptPtr script_;
};

}  // namespace vzt::test
