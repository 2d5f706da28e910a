/*
 * Implements the crypto interface over the Windows CryptoAPI. The provider opens a named key
 * container in the enhanced RSA-full provider, a context makes MD5 hashes, and a hash derives
 * 128-bit RC4 keys. Each wrapper owns one handle and frees it in its destructor. Hashes and keys
 * take their own reference on the provider handle through ProviderReference, so releasing a
 * CapiContext drops only its own reference while those objects live on. A failure returns the
 * system's last error code.
 */
#include "platform/Crypto.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <wincrypt.h>

#include <string>

namespace vzt {
namespace {

CryptCode LastCryptError() {
  const DWORD error = GetLastError();
  // A failed call that left no error code would otherwise read as kCryptOk, so it becomes kNteFail
  // and a failure never looks like success.
  return error == 0 ? kNteFail : static_cast<CryptCode>(error);
}

// The key length in bits a derivation asks for in the upper half of its flags; 0 is the default.
bool OnlyA128BitKey(std::uint32_t flags) {
  const std::uint32_t bits = flags >> 16;
  // kDeriveKeyLength128 (128 in the upper half) and 0 pass. A 64-bit request, or any bit in the
  // lower half, fails.
  return (flags & 0xFFFFu) == 0 && (bits == 0 || bits == 128);
}

// The service takes no null buffer, not even for no data.
BYTE* Bytes(std::span<unsigned char> data, BYTE& none) { return data.empty() ? &none : data.data(); }

// Hashes and keys hold a reference on their provider, so they may outlive the context.
class ProviderReference {
 public:
  explicit ProviderReference(HCRYPTPROV provider) : provider_(provider) {
    // Each added reference is paired with the release in the destructor. Copying is deleted so
    // that no reference is released twice.
    CryptContextAddRef(provider_, nullptr, 0);
  }
  ~ProviderReference() { CryptReleaseContext(provider_, 0); }
  ProviderReference(const ProviderReference&) = delete;
  ProviderReference& operator=(const ProviderReference&) = delete;

  HCRYPTPROV Handle() const { return provider_; }

 private:
  HCRYPTPROV provider_;
};

class CapiKey final : public CryptKey {
 public:
  CapiKey(HCRYPTPROV provider, HCRYPTKEY key) : provider_(provider), key_(key) {}
  ~CapiKey() override { CryptDestroyKey(key_); }

  CryptCode Encrypt(bool final, std::span<unsigned char> data) override {
    // The service takes DWORD lengths, so a longer span is refused before the cast could cut its
    // length.
    if (data.size() > MAXDWORD) return kNteBadLen;
    BYTE none = 0;
    DWORD length = static_cast<DWORD>(data.size());
    // The buffer length equals the data length because RC4's output is as long as its input, and
    // final ends the message as the interface requires.
    if (!CryptEncrypt(key_, 0, final ? TRUE : FALSE, 0, Bytes(data, none), &length, length)) {
      return LastCryptError();
    }
    return kCryptOk;
  }

  CryptCode Decrypt(bool final, std::span<unsigned char> data) override {
    if (data.size() > MAXDWORD) return kNteBadLen;
    BYTE none = 0;
    DWORD length = static_cast<DWORD>(data.size());
    if (!CryptDecrypt(key_, 0, final ? TRUE : FALSE, 0, Bytes(data, none), &length)) {
      return LastCryptError();
    }
    return kCryptOk;
  }

 private:
  ProviderReference provider_;
  HCRYPTKEY key_;
};

class CapiHash final : public CryptHash {
 public:
  CapiHash(HCRYPTPROV provider, HCRYPTHASH hash) : provider_(provider), hash_(hash) {}
  ~CapiHash() override { CryptDestroyHash(hash_); }

  CryptCode HashData(std::span<const unsigned char> data) override {
    if (data.size() > MAXDWORD) return kNteBadLen;
    const BYTE none = 0;
    const BYTE* bytes = data.empty() ? &none : data.data();
    if (!CryptHashData(hash_, bytes, static_cast<DWORD>(data.size()), 0)) return LastCryptError();
    return kCryptOk;
  }

  CryptCode GetValue(std::vector<unsigned char>& digest) override {
    // The buffer is sized for MD5 because CreateHash makes only MD5 hashes, then trimmed to the
    // length the service reports.
    std::vector<unsigned char> value(kMd5DigestSize);
    DWORD length = static_cast<DWORD>(value.size());
    if (!CryptGetHashParam(hash_, HP_HASHVAL, value.data(), &length, 0)) return LastCryptError();
    value.resize(length);
    digest = std::move(value);
    return kCryptOk;
  }

  CryptCode SetValue(std::span<const unsigned char> digest) override {
    // Only a digest of MD5's size is accepted, matching the only hash this file creates.
    if (digest.size() != kMd5DigestSize) return kNteBadLen;
    if (!CryptSetHashParam(hash_, HP_HASHVAL, digest.data(), 0)) return LastCryptError();
    return kCryptOk;
  }

  // The system would derive other keys too; only what every platform offers is taken.
  Crypted<CryptKey> DeriveKey(std::uint32_t algorithm, std::uint32_t flags) override {
    if (algorithm != kCalgRc4) return {nullptr, kNteBadAlgid};
    if (!OnlyA128BitKey(flags)) return {nullptr, kNteBadFlags};
    HCRYPTKEY key = 0;
    if (!CryptDeriveKey(provider_.Handle(), algorithm, hash_, flags, &key)) {
      return {nullptr, LastCryptError()};
    }
    // The key takes its own reference on the provider, so it outlives both this hash and the
    // context.
    return {std::make_unique<CapiKey>(provider_.Handle(), key), kCryptOk};
  }

 private:
  ProviderReference provider_;
  HCRYPTHASH hash_;
};

class CapiContext final : public CryptContext {
 public:
  explicit CapiContext(HCRYPTPROV provider) : provider_(provider) {}
  // Releases the reference taken by CryptAcquireContextW; hashes and keys keep theirs.
  ~CapiContext() override { CryptReleaseContext(provider_, 0); }

  Crypted<CryptHash> CreateHash(std::uint32_t algorithm) override {
    if (algorithm != kCalgMd5) return {nullptr, kNteBadAlgid};
    HCRYPTHASH hash = 0;
    if (!CryptCreateHash(provider_, algorithm, 0, 0, &hash)) return {nullptr, LastCryptError()};
    return {std::make_unique<CapiHash>(provider_, hash), kCryptOk};
  }

 private:
  HCRYPTPROV provider_;
};

// The enhanced provider of the full RSA type: the one that offers 128-bit RC4.
class CapiProvider final : public CryptProvider {
 public:
  Crypted<CryptContext> AcquireContext(std::string_view keyContainer, std::uint32_t flags) override {
    // Any flag other than kCryptNewKeyset is refused. The interface uses the system's numbering,
    // so the flags are passed on unchanged.
    if ((flags & ~kCryptNewKeyset) != 0) return {nullptr, kNteBadFlags};
    // Each char of the name is widened to one wide character.
    const std::wstring name(keyContainer.begin(), keyContainer.end());
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, name.c_str(), MS_ENHANCED_PROV_W, PROV_RSA_FULL, flags)) {
      return {nullptr, LastCryptError()};
    }
    return {std::make_unique<CapiContext>(provider), kCryptOk};
  }
};

}  // namespace

CryptProvider& SystemCrypto() {
  // A function-local static is created on the first call, and C++ makes that creation thread-safe.
  // The provider holds no state of its own.
  static CapiProvider provider;
  return provider;
}

}  // namespace vzt
