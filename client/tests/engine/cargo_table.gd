# A new pilot's cargo table in the engine: each heading of the header line stands over the values of its column, as
# the engine lays out the rows and draws the header's text.
extends "game_run.gd"

# Each heading and the cell of a row that it names; "Actions" stands over the Buy and Sell buttons.
const HEADINGS := [["Good", 0], ["Price", 1], ["Owned", 2], ["Total", 3], ["Actions", 4]]


func play() -> void:
	var ui: Node = await s.sign_up_docked("cargopilot", "full-hold", "cargopilot@example.com")
	if ui == null:
		return
	await s.click(str(ui.get_path()) + "/HangarTabs/CargoTab")
	var table := str(ui.get_path()) + "/SubSceneContainer/CargoPanel/VBox"
	var priced := func() -> bool:
		var box := root.get_node_or_null(table)
		if box == null or box.get_child_count() < 4:
			return false
		return (box.get_child(3).get_child(1) as Label).text.begins_with("$")
	s.check("the table lists the station's prices", await s.until(priced, 20))
	if not s.faults.is_empty():
		return
	await s.frames()

	var box := root.get_node(table)
	var header := box.get_child(2) as Label
	var row := box.get_child(3) as HBoxContainer
	var font := header.get_theme_font("font")
	var size := header.get_theme_font_size("font_size")
	var width := func(text: String) -> float:
		return font.get_string_size(text, HORIZONTAL_ALIGNMENT_LEFT, -1, size).x
	var line := header.text
	for heading in HEADINGS:
		var word: String = heading[0]
		var cell := row.get_child(heading[1]) as Control
		var left: float = header.global_position.x + width.call(line.substr(0, line.find(word)))
		var right: float = left + width.call(word)
		# A column runs from its cell's left edge to the next cell's; the last one to the end of the row's buttons.
		var column_left := cell.global_position.x
		var column_right := (row.get_child(heading[1] + 1) as Control).global_position.x
		if heading[1] == 4:
			column_right = (row.get_child(5) as Control).get_global_rect().end.x
		s.check("\"%s\" (x %.0f to %.0f) stands over its column (x %.0f to %.0f)" % [
				word, left, right, column_left, column_right], left >= column_left and right <= column_right)
