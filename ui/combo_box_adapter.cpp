// SPDX-License-Identifier: MIT
// The combo box adapter. The model does the completion, so Qt's own completer is removed and
// every key that would change the selection is routed to the model: a typed character to
// UserType, the arrow keys and the wheel to UserStep, a pick from the list to UserPick, and
// any other edit of the text (Backspace, Delete, paste, cut, undo) to UserEdit.
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QWheelEvent>

#include "ui/control_adapters.h"
#include "ui/latin1.h"
#include "ui/observe.h"
#include "ui/row_height_delegate.h"

namespace korvane {

namespace {

// Keeps Qt's current index on the item whose text is shown, so that Qt never selects it by
// itself when editing ends.
int QtIndexFor(const TComboBox& model, const QComboBox* box) {
  if (model.ItemIndex() >= 0) return model.ItemIndex();
  return box->findText(FromLatin1(model.Text()), Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

void Show(const TComboBox& model, QComboBox* box) {
  QLineEdit* edit = box->lineEdit();
  const QString text = FromLatin1(model.Text());
  const int index = QtIndexFor(model, box);
  if (box->currentIndex() == index && edit->text() == text) return;
  const bool sameText = edit->text() == text;
  const int start = edit->hasSelectedText() ? edit->selectionStart() : -1;
  const int length = static_cast<int>(edit->selectedText().size());
  const int cursor = edit->cursorPosition();
  box->setCurrentIndex(index);
  edit->setText(text);
  if (!sameText) return;
  // Only Qt's index moved: the user keeps the cursor and selection.
  if (start >= 0) {
    edit->setSelection(start, length);
  } else {
    edit->setCursorPosition(cursor);
  }
}

class ComboBoxInput : public QObject {
 public:
  ComboBoxInput(TComboBox& model, QComboBox* box) : QObject(box), model_(model), box_(box) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) return Key(*static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::Wheel && watched == box_) {
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      if (delta != 0) model_.UserStep(delta > 0 ? -1 : 1);
      return true;
    }
    return false;
  }

 private:
  bool Key(const QKeyEvent& key) {
    const auto mods = key.modifiers();
    switch (key.key()) {
      case Qt::Key_Up:
      case Qt::Key_PageUp:
      case Qt::Key_Down:
      case Qt::Key_PageDown:
        if (mods & (Qt::AltModifier | Qt::ControlModifier))
          return false;  // Alt+Down opens the list
        model_.UserStep(key.key() == Qt::Key_Up || key.key() == Qt::Key_PageUp ? -1 : 1);
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return true;  // Enter selects nothing here
      default:
        break;
    }
    const QString text = key.text();
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
      return false;
    Type(text);
    return true;
  }

  // The typed character replaces the selection; the model completes what now stands, and
  // the completed rest is selected, so the next character replaces it.
  void Type(const QString& character) {
    QLineEdit* edit = box_->lineEdit();
    const QString before = edit->text();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int end = start + static_cast<int>(edit->selectedText().size());
    const QString typed = before.left(start) + character + before.mid(end);
    model_.UserType(ToLatin1(typed));
    const int shown = static_cast<int>(edit->text().size());
    if (model_.ItemIndex() >= 0 && shown > typed.size()) {
      edit->setSelection(static_cast<int>(typed.size()), shown - static_cast<int>(typed.size()));
    } else {
      edit->setCursorPosition(std::min(start + static_cast<int>(character.size()), shown));
    }
  }

  TComboBox& model_;
  QComboBox* box_;
};

}  // namespace

QComboBox* MakeComboBox(TComboBox& box, QWidget* parent) {
  auto* w = new QComboBox(parent);
  w->setEditable(true);
  w->setCompleter(nullptr);
  w->setInsertPolicy(QComboBox::NoInsert);
  QStringList items;
  items.reserve(static_cast<qsizetype>(box.Items().size()));
  for (const std::string& item : box.Items()) items.append(FromLatin1(item));
  w->addItems(items);  // one insertion into the model, not one per item
  w->setItemDelegate(new RowHeightDelegate(kItemHeight, w));
  Observe(box, w, [&box, w] { Show(box, w); });
  QObject::connect(w, &QComboBox::activated, w, [&box](int i) { box.UserPick(i); });
  QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w,
                   [&box](const QString& text) { box.UserEdit(ToLatin1(text)); });
  auto* input = new ComboBoxInput(box, w);
  w->installEventFilter(input);
  w->lineEdit()->installEventFilter(input);
  return w;
}

}  // namespace korvane
