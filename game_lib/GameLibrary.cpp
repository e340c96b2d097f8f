// The game library's anchor: it keeps the library non-empty while subsystems are added folder by folder.
namespace Kestrune {
const char* GameLibraryName() { return "kestrune"; }
}  // namespace Kestrune
