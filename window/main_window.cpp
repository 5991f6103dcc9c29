#include "window/main_window.h"

#include "directory/directory.h"

namespace zumiras {

bool Controls::shows(ControlId id, std::string_view text) const { return this->text(id) == text; }

MainWindow::MainWindow(Controls& controls, ClockTexts& clock)
    : controls_(controls), clock_(clock) {}

void MainWindow::on_load() {
  controls_.set_text(ControlId::Fecha, clock_.date_text());
  controls_.set_text(ControlId::Hora, clock_.time_text());
  for (const DirectoryEntry& entry : directory_table()) {
    controls_.append_item(ControlId::Combo1, entry.key);
  }
}

void MainWindow::on_combo1_click() {
  const DirectoryEntry* entry = find_by_key(controls_.text(ControlId::Combo1));
  if (entry == nullptr) return;  // not a key: the fields keep what they show
  controls_.set_text(ControlId::RX, entry->RX);
  controls_.set_text(ControlId::TX, entry->TX);
  controls_.set_text(ControlId::Ind, entry->Ind);
  controls_.set_text(ControlId::Nom, entry->Nom);
  controls_.set_text(ControlId::Ciu, entry->Ciu);
}

void MainWindow::on_command1_click() { controls_.end_program(); }

void MainWindow::on_timer1_tick() {
  show_clock_text(ControlId::Hora, clock_.time_text());
  show_clock_text(ControlId::Fecha, clock_.date_text());
}

void MainWindow::show_clock_text(ControlId field, const std::string& text) {
  if (!controls_.shows(field, text)) controls_.set_text(field, text);
}

}  // namespace zumiras
