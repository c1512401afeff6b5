#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace cloud {

// The browser build's files beside the API. Only regular files inside the folder are served:
// no symlink that leads out of it, no dotfile or dot-folder, no path with a NUL, a control
// character, a backslash, an encoded slash or a "." / ".." segment.
//
// A file F is sent as F.br or F.gz when that variant exists and the client accepts it. Every
// answer carries a strong ETag (a hash of the bytes sent), Last-Modified and `Vary:
// Accept-Encoding`; a name with a content hash in it (bingo.3f9a1c2e.wasm) may be cached for a
// year, everything else (index.html, the service worker, the manifest) is checked every time.
class StaticFiles {
 public:
  // What to answer. A 200 owns an open descriptor of the file to send (closed unless taken).
  struct Answer {
    int status = 404;
    int fd = -1;
    uint64_t size = 0;
    std::string contentType;
    std::string contentEncoding;  // "br", "gzip" or empty
    std::string etag;
    std::string lastModified;
    std::string cacheControl;

    Answer() = default;
    Answer(Answer&& other) noexcept;
    Answer& operator=(Answer&& other) noexcept;
    ~Answer();
    // Hands the descriptor over to the caller.
    int TakeFd();
  };

  // False (with the reason) when `folder` is not a folder.
  static std::unique_ptr<StaticFiles> Open(const std::string& folder, std::string* error);

  // `path`: the request target's path, still percent-encoded, without the query.
  Answer Find(std::string_view path, std::string_view acceptEncoding, std::string_view ifNoneMatch,
              std::string_view ifModifiedSince) const;

  // "application/wasm" for "bingo.3f9a1c2e.wasm"; application/octet-stream when unknown.
  static std::string TypeOf(std::string_view fileName);
  // True when a dot-separated part between the name and its extension is 8 or more hex digits.
  static bool IsContentHashed(std::string_view fileName);
  // True when the Accept-Encoding header allows `coding` (a q of 0 refuses it).
  static bool Accepts(std::string_view acceptEncoding, std::string_view coding);

 private:
  explicit StaticFiles(std::string root) : root_(std::move(root)) {}
  // The real path of the file `relative` names when it is a regular file inside the folder.
  bool Resolve(const std::string& relative, std::string& real) const;
  std::string ETagOf(const std::string& real, int fd, uint64_t size, int64_t mtimeNanos,
                     uint64_t inode) const;

  std::string root_;  // canonical, no trailing slash
  struct Hashed {
    uint64_t size = 0;
    int64_t mtimeNanos = 0;
    uint64_t inode = 0;
    std::string etag;
  };
  mutable std::mutex mutex_;
  mutable std::map<std::string, Hashed> etags_;
};

}  // namespace cloud
