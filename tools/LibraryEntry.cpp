// The shared library the host activity loads. Its JNI entry points live in
// the layers it links whole; this unit only gives the library a body.
extern "C" __attribute__((visibility("default"))) const char* swipequest_library_name() {
    return "swipequest";
}
