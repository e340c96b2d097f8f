// LeakSanitizer's defaults for the sanitized game: allocations that system libraries keep for the whole run
// and never free, so that a window run ends with status 0 while every leak of ours is still reported.
#if defined(__SANITIZE_ADDRESS__)

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
  // libdbus keeps its connection buffers until dbus_shutdown, which SDL leaves to the application; the window
  // reaches it through SDL (screen saver, input methods).
  return "leak:libdbus-1.so\n";
}

#endif
