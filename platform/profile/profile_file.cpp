#include "platform/profile/profile_file.h"

#include "platform/base/codepage.h"
#include "platform/base/system.h"
#include "platform/base/trace.h"
#include "platform/profile/profile_text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// A larger file is not a profile this program wrote; it is treated as unreadable rather than
// read into memory.
constexpr std::int64_t kMaxFileSize = 64 << 20;

// File times advance in clock ticks; a file read within this span of its last change may
// change again without its time moving, so its cache is not trusted until the span has passed.
constexpr std::int64_t kTimestampSlackNs = 1'000'000'000;

constexpr std::int64_t Nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// Opens never wait: a FIFO under the profile's name would otherwise hold the open until some
// writer came.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK;

enum class ReadOutcome { Read, TooLarge, NotAFile, Failed };

// Only a regular file is read: a FIFO, a device (a link to /dev/zero never ends) or any other
// kind is no profile, and reads as a damaged one.
ReadOutcome ReadAll(const UniqueFd& fd, const struct stat& st, std::string& out)
{
    out.clear();
    if (!S_ISREG(st.st_mode))
        return ReadOutcome::NotAFile;
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const auto got = sys::Read(fd, chunk);
        if (!got.Ok())
            return ReadOutcome::Failed;
        if (got.Value() == 0)
            return ReadOutcome::Read;
        if (static_cast<std::int64_t>(out.size() + got.Value()) > kMaxFileSize)
            return ReadOutcome::TooLarge;
        out.append(chunk.data(), got.Value());
    }
}

std::string DirectoryOf(const std::string& path)
{
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

// Makes a rename in the directory survive a crash.
void SyncDirectory(const std::string& path)
{
    const auto dir = sys::Open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    // The rename has happened either way; only its durability across a crash is at stake.
    if (dir.Ok())
        (void)sys::Sync(dir.Value());
}

// A file built beside the one it is to become, under a name made for it alone. The create is
// exclusive, so whatever already stands at a name (a FIFO whose open would wait for a writer, a
// directory, a link leading elsewhere, a killed writer's leftover) is never opened, followed or
// waited on, and never stops a save. Until it is given its final name it is removed again with
// this object, so a failed write leaves nothing behind.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& path) : name_(path + ProfileFile::kTemporarySuffix)
    {
        auto created = sys::CreateUnique(name_);
        if (created.Ok()) {
            fd_ = std::move(created).Value();
            present_ = true;
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (present_)
            (void)sys::Unlink(name_.c_str());
    }

    bool Created() const { return present_; }
    const UniqueFd& Fd() const { return fd_; }

    // Syncs and closes the file, so that once renamed it is whole even after a crash.
    bool Finish() { return sys::Sync(fd_).Ok() && fd_.Close(); }

    // Gives the file its final name over whatever had it; from then on it is kept.
    bool RenameTo(const std::string& path)
    {
        if (!sys::Rename(name_.c_str(), path.c_str()).Ok())
            return false;
        present_ = false;
        return true;
    }

private:
    std::string name_;
    UniqueFd fd_;
    bool present_ = false;
};

// Copies the file held open by fd to the first free "<path>.damaged-N". The copy is written
// whole to a temporary file first and only then given its name, so a full disk leaves no cut
// or empty copy; the numbers have no end, so a save never waits for a free one. Only the
// holder of the profile's lock copies, so the free name found stays free until the rename.
bool KeepAside(const UniqueFd& fd, const std::string& path)
{
    TemporaryFile copy(path + ProfileFile::kDamagedSuffix + "copy");
    if (!copy.Created() || !sys::Rewind(fd).Ok())
        return false;
    bool whole = true;
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const auto got = sys::Read(fd, chunk);
        if (!got.Ok() || !sys::WriteAll(copy.Fd(), std::string_view(chunk.data(), got.Value())).Ok()) {
            whole = false;
            break;
        }
        if (got.Value() == 0)
            break;
    }
    whole = whole && copy.Finish();
    for (unsigned long n = 1; whole; ++n) {
        const std::string aside = path + ProfileFile::kDamagedSuffix + std::to_string(n);
        const auto taken = sys::Stat(aside.c_str());
        if (taken.Ok())
            continue;
        if (taken.Error() != ENOENT || !copy.RenameTo(aside))
            break;
        SyncDirectory(path);
        return true;
    }
    return false;
}

// Writes text to a temporary file, syncs it and renames it over path.
bool Replace(const std::string& path, std::string_view text, mode_t mode)
{
    TemporaryFile temporary(path);
    const bool written = temporary.Created() && sys::ChangeMode(temporary.Fd(), mode & 07777).Ok() &&
                         sys::WriteAll(temporary.Fd(), text).Ok() && temporary.Finish();
    if (!written || !temporary.RenameTo(path))
        return false;
    SyncDirectory(path);
    return true;
}

// Where a write goes. A profile name that is a symbolic link (as dotfile managers make) is
// written through: its final target is replaced in the target's own folder and the link
// stays. A link to something that is not a regular file (a device, a FIFO) is not followed:
// the name itself gets the regular profile.
std::string WriteTarget(const std::string& path)
{
    std::filesystem::path at = path;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, error)))
            break;
        const std::filesystem::path target = std::filesystem::read_symlink(at, error);
        if (error)
            return path;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    std::error_code error;
    const auto status = std::filesystem::status(at, error);
    const bool usable = status.type() == std::filesystem::file_type::regular ||
                        status.type() == std::filesystem::file_type::not_found;
    return usable ? at.string() : path;
}

thread_local std::string latestWriteFailure;
// The reason alone, without the file, as the trace gives it after the keys.
thread_local std::string latestWriteReason;

// Every failed write is said on standard error with the file and the reason: a profile that
// silently keeps its old settings is worse than a message nobody reads. The program may tell
// it in a box as well.
bool ReportFailure(const std::string& path, const char* what, int error)
{
    latestWriteReason = what;
    if (error != 0)
        latestWriteReason += std::string(": ") + std::strerror(error);
    latestWriteFailure = "the profile " + path + " was not saved: " + latestWriteReason;
    std::fprintf(stderr, "tarnwick: %s\n", latestWriteFailure.c_str());
    return false;
}

// The keys of profile that pick(app, key) selects, each application named once before its
// keys: "[App] Key, Other, [More] Key", the names made UTF-8.
template <typename Pick>
std::string ListKeys(const ProfileData& profile, Pick pick)
{
    std::string list;
    for (const auto& app : profile.Apps().Entries()) {
        bool appNamed = false;
        for (const auto& key : app.value.Entries()) {
            if (!pick(app.name, key))
                continue;
            list += list.empty() ? "" : ", ";
            if (!std::exchange(appNamed, true))
                list += "[" + trace::Printable(Cp850ToUtf8(app.name)) + "] ";
            list += trace::Printable(Cp850ToUtf8(key.name));
        }
    }
    return list;
}

// The keys a change set (new, or with another value) and deleted, as the trace names them.
// Never a value: values may be private.
std::string KeyChanges(const ProfileData& before, const ProfileData& after)
{
    const std::string set = ListKeys(after, [&](const std::string& app, const ProfileApp::Entry& key) {
        const std::string* old = before.Find(app, key.name);
        return old == nullptr || *old != key.value;
    });
    const std::string deleted = ListKeys(before, [&](const std::string& app, const ProfileApp::Entry& key) {
        return after.Find(app, key.name) == nullptr;
    });
    if (set.empty() && deleted.empty())
        return "keys reordered";
    if (deleted.empty())
        return "set " + set;
    return set.empty() ? "deleted " + deleted : "set " + set + "; deleted " + deleted;
}

} // namespace

const std::string& LatestWriteFailure()
{
    return latestWriteFailure;
}

ProfileFile::ProfileFile(std::string path, ProfileDirectory directory)
    : path_(std::move(path)), directory_(directory)
{
}

bool ProfileFile::Create()
{
    return sys::Open(path_.c_str(), kOpenFlags | O_CREAT, 0666).Ok();
}

bool ProfileFile::CacheIsCurrent(const Stamp& onDisk) const
{
    return cached_ != nullptr && onDisk == cachedStamp_ &&
           cachedStamp_.modifiedNs + kTimestampSlackNs < cachedAtNs_;
}

std::shared_ptr<const ProfileData> ProfileFile::Read()
{
    const std::lock_guard lock(mutex_);
    const auto stampOf = [](const struct stat& st) {
        return Stamp{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
    };
    const auto empty = [this] {
        cached_ = std::make_shared<const ProfileData>();
        cachedStamp_ = Stamp{};
        return cached_;
    };

    const auto named = sys::Stat(path_.c_str());
    if (!named.Ok())
        return named.Error() == ENOENT ? empty() : nullptr;
    if (CacheIsCurrent(stampOf(named.Value())))
        return cached_;

    const std::int64_t readAt = NowNs();
    const auto fd = sys::Open(path_.c_str(), kOpenFlags);
    if (!fd.Ok())
        return fd.Error() == ENOENT ? empty() : nullptr;
    const auto opened = sys::Stat(fd.Value());
    if (!opened.Ok())
        return nullptr;
    std::string text;
    switch (ReadAll(fd.Value(), opened.Value(), text)) {
    case ReadOutcome::Failed:
        return nullptr;
    case ReadOutcome::TooLarge:
    case ReadOutcome::NotAFile:
        text.clear();
        break;
    case ReadOutcome::Read:
        break;
    }
    cached_ = std::make_shared<const ProfileData>(ParseProfile(text).data);
    cachedStamp_ = stampOf(opened.Value());
    cachedAtNs_ = readAt;
    return cached_;
}

bool ProfileFile::Update(const std::function<bool(ProfileData&)>& change)
{
    const std::lock_guard lock(mutex_);
    if (trace::On(trace::Channel::Profile)) [[unlikely]]
        return TracedWrite(change);
    return Write(change);
}

bool ProfileFile::TracedWrite(const std::function<bool(ProfileData&)>& change)
{
    // The change may be applied more than once (another writer replaced the file); the last
    // time is the one written.
    std::optional<ProfileData> before;
    std::optional<ProfileData> after;
    const bool written = Write([&](ProfileData& data) {
        before = data;
        const bool changed = change(data);
        after = changed ? std::optional<ProfileData>(data) : std::nullopt;
        return changed;
    });
    const std::string result = written ? std::string("ok") : "failed: " + trace::Printable(latestWriteReason);
    // A write that failed before it read the file has no keys to name.
    const std::string what = !before  ? result
                             : !after ? std::string("nothing changed, not rewritten")
                                      : KeyChanges(*before, *after) + ": " + result;
    trace::Line(trace::Channel::Profile, "write %s: %s", trace::Printable(path_).c_str(), what.c_str());
    return written;
}

bool ProfileFile::Write(const std::function<bool(ProfileData&)>& change)
{
    if (directory_ == ProfileDirectory::CreatedOnWrite) {
        std::error_code ignored; // a directory that cannot be made shows as a failed open below
        std::filesystem::create_directories(DirectoryOf(path_), ignored);
    }
    const std::string target = WriteTarget(path_);
    for (;;) {
        const auto opened = sys::Open(target.c_str(), kOpenFlags | O_CREAT, 0666);
        if (!opened.Ok())
            return ReportFailure(target, "cannot be opened", opened.Error());
        if (const auto locked = sys::Lock(opened.Value(), LOCK_EX); !locked.Ok())
            return ReportFailure(target, "cannot be locked", locked.Error());
        const UniqueFd& fd = opened.Value();
        // The lock belongs to the file it was taken on; when another writer has renamed a new
        // file over the name meanwhile, start again on that one.
        const auto held = sys::Stat(fd);
        if (!held.Ok())
            return ReportFailure(target, "cannot be examined", held.Error());
        const auto named = sys::Stat(target.c_str());
        if (!named.Ok() || held.Value().st_ino != named.Value().st_ino ||
            held.Value().st_dev != named.Value().st_dev)
            continue;

        std::string text;
        const ReadOutcome outcome = ReadAll(fd, held.Value(), text);
        if (outcome == ReadOutcome::Failed)
            return ReportFailure(target, "cannot be read", errno);
        ParsedProfile parsed = outcome == ReadOutcome::Read ? ParseProfile(text) : ParsedProfile{{}, true};
        if (!change(parsed.data))
            return true;
        // A regular profile the user made read-only stays as it is, even for a writer (root)
        // the permissions would not stop.
        if (outcome != ReadOutcome::NotAFile && (held.Value().st_mode & 0222) == 0)
            return ReportFailure(target, "it is read-only", 0);
        // What is not a file holds nothing of a profile to keep; a regular profile takes its name.
        if (parsed.damaged && outcome != ReadOutcome::NotAFile && !KeepAside(fd, target))
            return ReportFailure(target, "its damaged contents could not be copied aside", errno);
        const mode_t mode = outcome == ReadOutcome::NotAFile ? 0600 : held.Value().st_mode;
        if (!Replace(target, SerializeProfile(parsed.data), mode))
            return ReportFailure(target, "the new contents could not be written", errno);
        // The next read takes the new file from disk; it costs one small read and keeps the
        // stamp logic in one place.
        cached_.reset();
        return true;
    }
}

} // namespace platform
