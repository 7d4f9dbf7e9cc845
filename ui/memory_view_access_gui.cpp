// Accessibility of the memory view's painted parts: each cell and each line
// is a child that a screen reader or a test can reach, with its text as name.
#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>
#include <vector>

#include "ui/memory_view_canvas_gui.h"

namespace ui {

namespace {

// Builds a two-level accessibility tree over a painted widget: the factory gives Qt a parent
// interface for the cells or for a column, and the parent creates a child interface for an item
// when a client first asks for it. A child keeps its parent and an index and reads name, place and
// state from PaintedItems at each query, so a redraw leaves nothing to refresh here. The parent
// keeps the children's registry ids and deletes them when it goes.
class ItemAccessible;

// The painted widget: its children are the items.
class PaintedAccessible : public QAccessibleWidget {
 public:
  PaintedAccessible(QWidget* w, PaintedItems* items)
      : QAccessibleWidget(w, items->ItemIsCell() ? QAccessible::Table : QAccessible::List), items_(items) {}
  ~PaintedAccessible() override;

  int childCount() const override { return items_->ItemCount(); }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  // An item is no QWidget, so the base class cannot find it. The base's answer serves when no item
  // has the focus, as in a column, whose FocusItem() stays -1.
  QAccessibleInterface* focusChild() const override {
    const int f = items_->FocusItem();
    return f >= 0 ? child(f) : QAccessibleWidget::focusChild();
  }

  PaintedItems* items() const { return items_; }

 private:
  // The same object as the widget given to the base class, seen as its items.
  PaintedItems* items_;
  // Registry ids by item index, 0 for a child not created yet; mutable because the const child()
  // fills it.
  mutable std::vector<QAccessible::Id> children_;
};

class ItemAccessible : public QAccessibleInterface {
 public:
  ItemAccessible(PaintedAccessible* parent, int index) : parent_(parent), index_(index) {}

  bool isValid() const override { return parent_->isValid(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return parent_->window(); }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return parent_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
      case QAccessible::Value: return parent_->items()->ItemName(index_);
      case QAccessible::Description: return parent_->items()->ItemDescription(index_);
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const QWidget* w = static_cast<QWidget*>(parent_->object());
    // ItemRect() is relative to the widget but clients expect screen coordinates, so the corner is
    // mapped and the size kept.
    const QRect r = parent_->items()->ItemRect(index_);
    return QRect(w->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    return parent_->items()->ItemIsCell() ? QAccessible::Cell : QAccessible::StaticText;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = !parent_->items()->ItemIsCell();
    s.focusable = parent_->items()->ItemIsCell();
    s.focused = parent_->items()->FocusItem() == index_;
    return s;
  }
  int index() const { return index_; }

 private:
  PaintedAccessible* parent_;
  int index_;
};

// Each child holds a plain pointer to this parent, so none may stay in the registry after it.
PaintedAccessible::~PaintedAccessible() {
  for (QAccessible::Id id : children_) QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* PaintedAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  if (children_.size() < static_cast<std::size_t>(childCount())) children_.resize(static_cast<std::size_t>(childCount()), 0);
  QAccessible::Id& id = children_[static_cast<std::size_t>(index)];
  // The registry owns the new child; keeping its id makes later calls for this index return the
  // same interface.
  if (id == 0) id = QAccessible::registerAccessibleInterface(new ItemAccessible(const_cast<PaintedAccessible*>(this), index));
  return QAccessible::accessibleInterface(id);
}

int PaintedAccessible::indexOfChild(const QAccessibleInterface* c) const {
  // Looks only at children already created, so a search creates none.
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i] != 0 && QAccessible::accessibleInterface(children_[i]) == c) return static_cast<int>(i);
  return -1;
}

QAccessibleInterface* PaintedAccessible::childAt(int x, int y) const {
  const QWidget* w = widget();
  const QPoint local = w->mapFromGlobal(QPoint(x, y));
  for (int i = 0; i < childCount(); ++i)
    if (items_->ItemRect(i).contains(local)) return child(i);
  return nullptr;
}

// Each widget is passed twice, as QWidget and as PaintedItems. For other objects nullptr leaves
// the choice to Qt.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* cells = qobject_cast<MemoryCells*>(object)) return new PaintedAccessible(cells, cells);
  if (auto* column = qobject_cast<TextColumn*>(object)) return new PaintedAccessible(column, column);
  return nullptr;
}

}  // namespace

void InstallMemoryViewAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(Factory);
}

}  // namespace ui
