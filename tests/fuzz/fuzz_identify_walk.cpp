// Any bytes as an abstract object's record: the walk to its title must stay inside them.
#include "dialogs/title_walk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<std::string_view> title = FindRecordTitle({data, size});
    if (title) {
        const auto* begin = reinterpret_cast<const char*>(data);
        if (title->data() < begin || title->data() + title->size() > begin + size)
            std::abort();
    }
    return 0;
}
