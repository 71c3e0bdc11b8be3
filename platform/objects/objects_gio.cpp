// The desktop objects of a freedesktop host, through GIO: every application entry that belongs
// in the menus, and the user's home, desktop and XDG user folders.
//
// Launching goes through GIO's own argv-based spawn, never a shell. GIO spawns without
// G_SPAWN_DO_NOT_REAP_CHILD, so GLib starts each program through an intermediate child it reaps
// at once: the program is adopted by init and no zombie is left, with no main loop needed. The
// spawn closes every descriptor but the standard three in the child, so the program inherits
// none of ours (the monitor's netlink socket included).
#include "platform/base/codepage.h"
#include "platform/objects/glib_ref.h"
#include "platform/objects/object_host.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kDesktopSuffix = ".desktop";

struct UserFolder {
    const char* name;
    GUserDirectory directory;
};

// Named after the keys of the XDG user-directories file, which do not change with the language.
constexpr std::array<UserFolder, 8> kUserFolders = {{
    {"DESKTOP", G_USER_DIRECTORY_DESKTOP},
    {"DOCUMENTS", G_USER_DIRECTORY_DOCUMENTS},
    {"DOWNLOAD", G_USER_DIRECTORY_DOWNLOAD},
    {"MUSIC", G_USER_DIRECTORY_MUSIC},
    {"PICTURES", G_USER_DIRECTORY_PICTURES},
    {"PUBLICSHARE", G_USER_DIRECTORY_PUBLIC_SHARE},
    {"TEMPLATES", G_USER_DIRECTORY_TEMPLATES},
    {"VIDEOS", G_USER_DIRECTORY_VIDEOS},
}};

bool IsDirectory(const char* path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

HostObject Folder(std::string_view name, const char* path)
{
    const GCharPtr title(g_filename_display_basename(path));
    const GCharPtr shown(g_filename_display_name(path));
    return {"<FOLDER:" + std::string(name) + ">", ObjectKind::FileSystem, Utf8ToCp850(title.get()),
            Utf8ToCp850(shown.get()), path};
}

void AddFolders(std::vector<HostObject>& objects)
{
    const char* home = g_get_home_dir();
    if (IsDirectory(home))
        objects.push_back(Folder("HOME", home));
    // A user folder set to the home folder itself is switched off, by the user-directories rules.
    for (const UserFolder& folder : kUserFolders) {
        const char* path = g_get_user_special_dir(folder.directory);
        if (path != nullptr && std::string_view(path) != home && IsDirectory(path))
            objects.push_back(Folder(folder.name, path));
    }
}

void AddApplications(std::vector<HostObject>& objects)
{
    std::vector<GObjectRef<GAppInfo>> infos;
    GList* all = g_app_info_get_all();
    for (GList* item = all; item != nullptr; item = item->next)
        infos.emplace_back(G_APP_INFO(item->data));
    g_list_free(all);

    std::vector<HostObject> applications;
    for (const auto& info : infos) {
        const char* desktopId = g_app_info_get_id(info.get());
        if (desktopId == nullptr || !g_app_info_should_show(info.get()))
            continue;
        std::string_view stem = desktopId;
        if (stem.ends_with(kDesktopSuffix))
            stem.remove_suffix(kDesktopSuffix.size());
        const char* name = g_app_info_get_name(info.get());
        applications.push_back({"<APP:" + std::string(stem) + ">", ObjectKind::Abstract,
                                Utf8ToCp850(name != nullptr ? name : ""), {}, desktopId});
    }
    std::sort(applications.begin(), applications.end(),
              [](const HostObject& a, const HostObject& b) { return a.id < b.id; });
    std::move(applications.begin(), applications.end(), std::back_inserter(objects));
}

} // namespace

std::vector<HostObject> HostObjects()
{
    std::vector<HostObject> objects;
    AddFolders(objects);
    AddApplications(objects);
    return objects;
}

bool OpenHostObject(const HostObject& object, std::string& reason)
{
    const GObjectRef<GAppLaunchContext> context(g_app_launch_context_new());
    GError* failure = nullptr;
    bool opened = false;
    if (object.kind == ObjectKind::FileSystem) {
        const GCharPtr uri(g_filename_to_uri(object.target.c_str(), nullptr, &failure));
        opened = uri != nullptr && g_app_info_launch_default_for_uri(uri.get(), context.get(), &failure);
    } else {
        // Looked up again by its desktop-file ID, so an entry removed since is not started.
        const GObjectRef<GDesktopAppInfo> info(g_desktop_app_info_new(object.target.c_str()));
        opened = info != nullptr && g_app_info_launch(G_APP_INFO(info.get()), nullptr, context.get(), &failure);
    }
    const GErrorPtr error(failure);
    if (error != nullptr) {
        std::fprintf(stderr, "tarnwick: cannot open %s: %s\n", object.id.c_str(), error->message);
        reason = error->message;
    }
    return opened;
}

} // namespace platform
