#pragma once
// Making or editing one item: its name, kind, attack or defence, the six
// bonuses and its picture, refused beyond what the item file holds.
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "files/item.h"
#include "workshop/items.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace workshop::ui {

class Boxes;

class ItemDialog : public QDialog {
  Q_OBJECT
 public:
  // `item` is the item to edit; none for a new one.
  ItemDialog(const std::filesystem::path& data, const std::string& character, const velloran::EquipmentSlot& slot,
             const ItemEntry* item, Boxes& boxes, QWidget* parent = nullptr);

  QLineEdit& name() { return *name_; }
  QComboBox& kind() { return *kind_; }
  // "minAt", "maxAt", "defence", "health", "mana", "streight", "dexterity", "intellegence", "wisdom".
  QLineEdit& value(const std::string& key) { return *values_.at(key); }
  QPushButton& choosePicture() { return *choose_; }
  QPushButton& save() { return *save_; }
  const QLabel& problem() const { return *problem_; }
  const QLabel& warning() const { return *warning_; }
  const QLabel& gameHint() const { return *hint_; }
  void previewNow();

 private:
  velloran::ItemValues draft() const;
  void kindChanged();
  void check();
  void pickPicture();
  void doSave();

  std::filesystem::path data_;
  std::string character_;
  const velloran::EquipmentSlot& slot_;
  std::string previousName_;
  Boxes& boxes_;
  QLineEdit* name_;
  QComboBox* kind_;
  std::map<std::string, QLineEdit*> values_;
  std::map<std::string, QWidget*> rows_;  // label and field of each value, shown by kind
  QLabel* picture_;
  QPushButton* choose_;
  QLabel* problem_;
  QLabel* warning_;
  QLabel* hint_;
  QPushButton* save_;
  std::string pictureJpeg_;  // a picture chosen here; empty: the item's own
  QTimer previewTimer_;
  int width_, height_;
};

}  // namespace workshop::ui
