/*
 * Turns a request path into an open file with its response headers, or into a 304 when the
 * client's copy is current. Find drives the work: Segments decodes and filters the path, Resolve
 * follows links and keeps the result under the root, then a compressed twin may replace the file
 * before it is opened, tagged and compared with the conditions. The Answer owns the descriptor
 * until TakeFd hands it over. The tag cache is the state shared between calls, guarded by mutex_.
 */
#include "cloud/server/StaticFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "cloud/core/Crypto.h"

namespace cloud {
namespace {

// The -1 for a non-hex character serves both the percent decoding and the test for hashed file
// names.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path's segments, decoded; false for anything that could name a file outside the folder or
// one it hides. An empty list names the folder itself.
bool Segments(std::string_view path, std::vector<std::string>& segments, bool& endsWithSlash) {
  if (path.empty() || path.front() != '/') return false;
  endsWithSlash = path.back() == '/';
  size_t start = 1;
  // The bound is inclusive so that a trailing slash yields one last empty piece: for "/a/" start
  // reaches 3, the size, and the loop breaks there. For "/" this happens at once and leaves the
  // list empty.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view raw = path.substr(start, end - start);
    start = end + 1;
    if (raw.empty()) {
      if (end == path.size()) break;  // the trailing slash
      return false;                   // "//"
    }
    std::string segment;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '%') {
        segment += raw[i];
        continue;
      }
      // An escape cut short, such as "%4", gets -1 for the missing digit and refuses the whole
      // path. "%41" gives 4 * 16 + 1 = 65, "A". Decoding runs once, so "%252e" stays the literal
      // text "%2e".
      int high = i + 1 < raw.size() ? HexValue(raw[i + 1]) : -1;
      int low = i + 2 < raw.size() ? HexValue(raw[i + 2]) : -1;
      if (high < 0 || low < 0) return false;
      segment += static_cast<char>(high * 16 + low);
      i += 2;
    }
    // Checked after decoding, so an escaped slash cannot add a path level and an escaped zero byte
    // cannot cut the C string given to realpath. Bytes above 127 pass, which lets UTF-8 names
    // work.
    for (unsigned char c : segment) {
      if (c < 32 || c == 127 || c == '/' || c == '\\') return false;
    }
    if (segment.front() == '.') return false;  // ".", "..", dotfiles and dot-folders
    segments.push_back(std::move(segment));
  }
  return true;
}

// Day and month names follow the process's locale, so it must keep the English ones for the header
// to be valid HTTP.
std::string HttpDate(time_t seconds) {
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return text;
}

bool ParseHttpDate(std::string_view text, time_t& seconds) {
  std::tm tm{};
  std::string copy(text);
  const char* end = strptime(copy.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  // Text left over after GMT makes the date invalid, and Find then ignores the condition and sends
  // the file.
  if (!end || *end != '\0') return false;
  // timegm reads the fields as UTC; mktime would shift them by the local time zone.
  seconds = timegm(&tm);
  return seconds != -1;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// If-None-Match holds "*" or a list of tags; a weak tag matches its strong twin for this check.
bool MatchesTag(std::string_view header, const std::string& etag) {
  // Splitting at each comma suits the tags made by ETagOf, which hold only hex digits between
  // quotes.
  size_t start = 0;
  while (start < header.size()) {
    size_t comma = header.find(',', start);
    if (comma == std::string_view::npos) comma = header.size();
    std::string_view tag = Trim(header.substr(start, comma - start));
    start = comma + 1;
    if (tag == "*") return true;
    if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);
    if (tag == etag) return true;
  }
  return false;
}

}  // namespace

// Assigns over a fresh object, so fd must start out negative, or the assignment would close a
// descriptor this object never opened.
StaticFiles::Answer::Answer(Answer&& other) noexcept { *this = std::move(other); }

StaticFiles::Answer& StaticFiles::Answer::operator=(Answer&& other) noexcept {
  // Without this check a self-move would close the descriptor and then keep its number.
  if (this == &other) return *this;
  if (fd >= 0) ::close(fd);
  status = other.status;
  // TakeFd leaves the source at -1, so only one of the two destructors closes the file.
  fd = other.TakeFd();
  size = other.size;
  contentType = std::move(other.contentType);
  contentEncoding = std::move(other.contentEncoding);
  etag = std::move(other.etag);
  lastModified = std::move(other.lastModified);
  cacheControl = std::move(other.cacheControl);
  return *this;
}

StaticFiles::Answer::~Answer() {
  if (fd >= 0) ::close(fd);
}

// Passes ownership on: the caller must close the descriptor, and the destructor then does nothing.
int StaticFiles::Answer::TakeFd() {
  int taken = fd;
  fd = -1;
  return taken;
}

std::unique_ptr<StaticFiles> StaticFiles::Open(const std::string& folder, std::string* error) {
  std::error_code ec;
  // The root is stored with its links resolved because Resolve compares it with realpath output;
  // an unresolved root would match nothing.
  auto root = std::filesystem::canonical(folder, ec);
  if (ec || !std::filesystem::is_directory(root, ec)) {
    if (error) *error = "the web folder " + folder + " is not a folder";
    return nullptr;
  }
  std::string text = root.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return std::unique_ptr<StaticFiles>(new StaticFiles(text));
}

// Fails for a missing file, a folder, or a target outside the root. The slash after the prefix
// matters: with root "/srv/web", the path "/srv/web2/x" shares the prefix but is refused. The
// output may be filled in even when the answer is false.
bool StaticFiles::Resolve(const std::string& relative, std::string& real) const {
  std::string joined = root_ + "/" + relative;
  char resolved[PATH_MAX];
  if (!::realpath(joined.c_str(), resolved)) return false;
  real = resolved;
  // A symlink may point anywhere; only what lands inside the folder counts.
  if (real.size() <= root_.size() + 1 || real.compare(0, root_.size(), root_) != 0 ||
      real[root_.size()] != '/') {
    return false;
  }
  struct stat info {};
  return ::stat(real.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Returns the cached tag while size, modification time and inode all match, else hashes the
// contents. Hashing runs outside the lock so a large file does not hold up other requests; two
// threads may then hash the same file, and the later result replaces the earlier.
std::string StaticFiles::ETagOf(const std::string& real, int fd, uint64_t size, int64_t mtimeNanos,
                                uint64_t inode) const {
  {
    std::lock_guard lock(mutex_);
    auto it = etags_.find(real);
    if (it != etags_.end() && it->second.size == size && it->second.mtimeNanos == mtimeNanos &&
        it->second.inode == inode) {
      return it->second.etag;
    }
  }
  std::string bytes(size, '\0');
  size_t done = 0;
  while (done < size) {
    // pread leaves the file offset alone, so whoever takes the descriptor still starts at byte 0.
    ssize_t n = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
    // Stops on an error or an early end of file; the tag then covers the bytes that were read.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  std::string etag = "\"" + Crypto::Sha256Hex(bytes).substr(0, 32) + "\"";
  std::lock_guard lock(mutex_);
  // Bounds the memory by dropping the whole table; a lost entry costs one more hash.
  if (etags_.size() > 10'000) etags_.clear();
  etags_[real] = Hashed{size, mtimeNanos, inode, etag};
  return etag;
}

StaticFiles::Answer StaticFiles::Find(std::string_view path, std::string_view acceptEncoding,
                                      std::string_view ifNoneMatch, std::string_view ifModifiedSince) const {
  Answer answer;
  std::vector<std::string> segments;
  bool endsWithSlash = false;
  if (!Segments(path, segments, endsWithSlash)) return answer;
  // "/docs/" becomes docs/index.html. "/docs" does not: Resolve refuses it because a folder is not
  // a regular file.
  if (segments.empty() || endsWithSlash) segments.push_back("index.html");
  std::string relative;
  for (const auto& segment : segments) relative += (relative.empty() ? "" : "/") + segment;
  const std::string& name = segments.back();

  std::string real;
  if (!Resolve(relative, real)) return answer;
  // The precompressed twins sit beside the file and pass the same checks.
  std::string sent = real;
  // The order is the preference: br wins over gzip whenever both are accepted and present,
  // whatever their q values. A twin is considered only once the plain file has resolved.
  for (auto [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
    std::string twin;
    if (Accepts(acceptEncoding, coding) && Resolve(relative + suffix, twin)) {
      sent = twin;
      answer.contentEncoding = coding;
      break;
    }
  }
  // The path is already resolved, so a link found here appeared since, and O_NOFOLLOW refuses it.
  // O_NONBLOCK keeps a FIFO from blocking the open; the fstat below then rejects it.
  int fd = ::open(sent.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  // Returns a new Answer because the current one may already carry a content encoding.
  if (fd < 0) return Answer{};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Answer{};
  }
  answer.fd = fd;
  answer.size = static_cast<uint64_t>(info.st_size);
  // Typed by the requested name, so app.js sent from app.js.br is still text/javascript.
  answer.contentType = TypeOf(name);
  int64_t mtimeNanos = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  // Tagged by the file actually sent, so compressed and plain forms with different bytes get
  // different tags.
  answer.etag = ETagOf(sent, fd, answer.size, mtimeNanos, static_cast<uint64_t>(info.st_ino));
  answer.lastModified = HttpDate(info.st_mtim.tv_sec);
  // A hashed name is cached for a year without asking again, so new contents need a new name.
  // Other files are checked with the server before each reuse.
  answer.cacheControl = IsContentHashed(name) ? "public, max-age=31536000, immutable" : "no-cache";

  time_t since = 0;
  // If-None-Match decides alone when present, even if it fails to match. The date is consulted
  // only without it, in whole seconds, as HTTP dates carry no fractions.
  bool unchanged = !ifNoneMatch.empty() ? MatchesTag(ifNoneMatch, answer.etag)
                                        : !ifModifiedSince.empty() && ParseHttpDate(ifModifiedSince, since) &&
                                              info.st_mtim.tv_sec <= since;
  // A 304 keeps the tag, date and cache headers but has no body, so the file is closed here and
  // the size set to 0.
  if (unchanged) {
    ::close(answer.TakeFd());
    answer.status = 304;
    answer.size = 0;
    return answer;
  }
  answer.status = 200;
  return answer;
}

std::string StaticFiles::TypeOf(std::string_view fileName) {
  // Must come before the extension lookup, which would answer application/json.
  if (fileName == "manifest.json") return "application/manifest+json";
  size_t dot = fileName.rfind('.');
  std::string extension = dot == std::string_view::npos ? "" : Lower(fileName.substr(dot + 1));
  static const std::map<std::string, std::string, std::less<>> types = {
      {"html", "text/html"},        {"htm", "text/html"},        {"js", "text/javascript"},
      {"mjs", "text/javascript"},   {"css", "text/css"},         {"wasm", "application/wasm"},
      {"json", "application/json"}, {"map", "application/json"}, {"webmanifest", "application/manifest+json"},
      {"png", "image/png"},         {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},
      {"webp", "image/webp"},       {"svg", "image/svg+xml"},    {"ico", "image/x-icon"},
      {"woff2", "font/woff2"},      {"woff", "font/woff"},       {"ttf", "font/ttf"},
      {"otf", "font/otf"},          {"ogg", "audio/ogg"},        {"wav", "audio/wav"},
      {"mp3", "audio/mpeg"},        {"txt", "text/plain"},       {"data", "application/octet-stream"},
  };
  auto it = types.find(extension);
  return it != types.end() ? it->second : "application/octet-stream";
}

// "app.3f9a1c20.js" qualifies; "app.min.js" does not. The hash needs at least eight characters,
// all hex, and digits alone are enough.
bool StaticFiles::IsContentHashed(std::string_view fileName) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = fileName.find('.', start);
    parts.push_back(
        fileName.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // name . hash . extension: the hash is neither the first part nor the last.
  for (size_t i = 1; i + 1 < parts.size(); ++i) {
    std::string_view part = parts[i];
    bool hex = part.size() >= 8;
    for (char c : part) hex = hex && HexValue(c) >= 0;
    if (hex) return true;
  }
  return false;
}

// An entry naming the coding beats "*" wherever it stands: "gzip;q=0, *" refuses gzip but accepts
// br. A repeated entry overrides the earlier one, and an empty header accepts nothing, so the
// plain file is sent. The coding must be passed in lower case.
bool StaticFiles::Accepts(std::string_view acceptEncoding, std::string_view coding) {
  std::optional<bool> named, wildcard;
  size_t start = 0;
  while (start < acceptEncoding.size()) {
    size_t comma = acceptEncoding.find(',', start);
    if (comma == std::string_view::npos) comma = acceptEncoding.size();
    std::string_view item = Trim(acceptEncoding.substr(start, comma - start));
    start = comma + 1;
    size_t semicolon = item.find(';');
    std::string token = Lower(Trim(item.substr(0, semicolon)));
    double q = 1;
    if (semicolon != std::string_view::npos) {
      std::string_view params = Trim(item.substr(semicolon + 1));
      if (params.size() >= 2 && (params[0] == 'q' || params[0] == 'Q') && params[1] == '=') {
        // Text that is not a number reads as 0, which refuses the coding.
        q = std::strtod(std::string(params.substr(2)).c_str(), nullptr);
      }
    }
    if (token == coding) named = q > 0;
    if (token == "*") wildcard = q > 0;
  }
  if (named) return *named;
  return wildcard.value_or(false);
}

}  // namespace cloud
