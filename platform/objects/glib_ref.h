// Owners for what GLib hands out: a GObject reference, a g_malloc'd block, a GError. Each is
// given back exactly once, when its owner goes.
#pragma once

#include "platform/objects/order.h"

#include <glib-object.h>

#include <memory>

namespace platform {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectRef = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

} // namespace platform
