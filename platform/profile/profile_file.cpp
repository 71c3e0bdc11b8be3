#include "platform/profile/profile_file.h"

#include "platform/base/codepage.h"
#include "platform/base/system.h"
#include "platform/base/trace.h"
#include "platform/profile/damage_notices.h"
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
#include <span>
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

// What a read holds: a file too large to be a profile, or no file at all, is a damaged one
// with nothing in it.
ParsedProfile Parse(ReadOutcome outcome, std::string_view text)
{
    return outcome == ReadOutcome::Read ? ParseProfile(text) : ParsedProfile{{}, true};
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

// Reads until buffer is full or the file ends: the bytes read, nullopt when a read fails.
std::optional<std::size_t> ReadFull(const UniqueFd& fd, std::span<char> buffer)
{
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const auto got = sys::Read(fd, buffer.subspan(filled));
        if (!got.Ok())
            return std::nullopt;
        if (got.Value() == 0)
            break;
        filled += got.Value();
    }
    return filled;
}

// Whether the regular file at name holds exactly the bytes of the file held open by fd. What
// is not a regular file there (a link, a FIFO) holds none of them.
bool SameBytes(const UniqueFd& fd, const std::string& name)
{
    const auto other = sys::Open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (!other.Ok())
        return false;
    const auto mine = sys::Stat(fd);
    const auto theirs = sys::Stat(other.Value());
    if (!mine.Ok() || !theirs.Ok() || !S_ISREG(theirs.Value().st_mode) ||
        mine.Value().st_size != theirs.Value().st_size || !sys::Rewind(fd).Ok())
        return false;
    constexpr std::size_t kChunk = 64 * 1024;
    std::string ours(kChunk, '\0');
    std::string copy(kChunk, '\0');
    for (;;) {
        const auto a = ReadFull(fd, ours);
        const auto b = ReadFull(other.Value(), copy);
        if (!a || !b || *a != *b || ours.compare(0, *a, copy, 0, *b) != 0)
            return false;
        if (*a < kChunk)
            return true;
    }
}

bool CopyAll(const UniqueFd& from, const UniqueFd& to)
{
    if (!sys::Rewind(from).Ok())
        return false;
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const auto got = sys::Read(from, chunk);
        if (!got.Ok())
            return false;
        if (got.Value() == 0)
            return true;
        if (!sys::WriteAll(to, std::string_view(chunk.data(), got.Value())).Ok())
            return false;
    }
}

// The name of a copy beside path that holds the bytes of the damaged file held open by fd.
// When the latest copy already holds them (this version was kept by an earlier read, write
// or run) it is that one, so a damaged file read at every start is kept once. Otherwise the
// file is written whole to a temporary file first and only then given the first free
// "<path>.damaged-N", so a full disk leaves no cut or empty copy; the numbers have no end, so a
// save never waits for a free one. Only the holder of the profile's lock copies, so the free
// name found stays free until the rename. nullopt, with errno set, when no copy could be made.
std::optional<std::string> KeepAside(const UniqueFd& fd, const std::string& path)
{
    const auto copyName = [&path](unsigned long n) { return path + ProfileFile::kDamagedSuffix + std::to_string(n); };
    const auto firstFree = [&copyName](unsigned long from) -> std::optional<unsigned long> {
        for (unsigned long n = from;; ++n) {
            const auto taken = sys::Stat(copyName(n).c_str());
            if (!taken.Ok())
                return taken.Error() == ENOENT ? std::optional(n) : std::nullopt;
        }
    };
    const auto free = firstFree(1);
    if (!free)
        return std::nullopt;
    if (*free > 1 && SameBytes(fd, copyName(*free - 1)))
        return copyName(*free - 1);
    TemporaryFile copy(path + ProfileFile::kDamagedSuffix + "copy");
    if (!copy.Created() || !CopyAll(fd, copy.Fd()) || !copy.Finish())
        return std::nullopt;
    // A person may have made a copy of that name meanwhile.
    const auto n = firstFree(*free);
    if (!n || !copy.RenameTo(copyName(*n)))
        return std::nullopt;
    SyncDirectory(path);
    return copyName(*n);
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

// A damaged file is copied aside as soon as it is read, so the user can be told at once where
// what it held is kept, not only when it is first rewritten. It is done under the file's lock,
// as a writer does, and only while the file read is still the one under the name: a version a
// writer replaced meanwhile was kept aside by that writer.
void KeepReadDamageAside(const UniqueFd& fd, const struct stat& read, const std::string& path)
{
    const std::string target = WriteTarget(path);
    if (!sys::Lock(fd, LOCK_EX).Ok())
        return;
    const auto named = sys::Stat(target.c_str());
    if (!named.Ok() || named.Value().st_ino != read.st_ino || named.Value().st_dev != read.st_dev)
        return;
    const auto aside = KeepAside(fd, target);
    const int error = errno;
    TellDamaged(target, aside, aside ? 0 : error);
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
    const ReadOutcome outcome = ReadAll(fd.Value(), opened.Value(), text);
    if (outcome == ReadOutcome::Failed)
        return nullptr;
    ParsedProfile parsed = Parse(outcome, text);
    // What is not a file holds nothing of a profile to keep.
    if (parsed.damaged && outcome != ReadOutcome::NotAFile)
        KeepReadDamageAside(fd.Value(), opened.Value(), path_);
    cached_ = std::make_shared<const ProfileData>(std::move(parsed.data));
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
        ParsedProfile parsed = Parse(outcome, text);
        if (!change(parsed.data))
            return true;
        // A regular profile the user made read-only stays as it is, even for a writer (root)
        // the permissions would not stop.
        if (outcome != ReadOutcome::NotAFile && (held.Value().st_mode & 0222) == 0)
            return ReportFailure(target, "it is read-only", 0);
        // What is not a file holds nothing of a profile to keep; a regular profile takes its name.
        if (parsed.damaged && outcome != ReadOutcome::NotAFile) {
            const auto aside = KeepAside(fd, target);
            if (!aside)
                return ReportFailure(target, "its damaged contents could not be copied aside", errno);
            TellDamaged(target, aside, 0);
        }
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
