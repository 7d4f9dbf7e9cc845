// Keeps the GUI library non-empty while it has no window of its own yet.
namespace ui { void GuiLibraryAnchor() {} }
