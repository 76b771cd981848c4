# A new pilot's list of hulls for sale in the engine: it lies beside the column of tabs, not under it, and each card's
# figures stay clear of the next card, whatever the length of a weapon's name; the status banner and the chat log
# keep clear of it.
extends "game_run.gd"

# The least space between one card's text and the next card that reads as two columns.
const GAP := 12.0


func play() -> void:
	var ui: Node = await s.sign_up_docked("hullbuyer", "many-hulls", "hullbuyer@example.com")
	if ui == null:
		return
	var screen := str(ui.get_path()) + "/SubSceneContainer/"
	# The first slot holds the new pilot's ship; the second is empty and offers the fighters for sale.
	await s.click(screen + "HangarPanel/VBox/Nav/NextBtn")
	await s.click(screen + "HangarPanel/VBox/Actions/BuyBtn")
	var listed := func() -> bool:
		var row := root.get_node_or_null(screen + "PurchasePanel/OuterVBox/Cards/ShipCards")
		return row != null and row.get_child_count() == 3
	s.check("the purchase list shows a page of three hulls", await s.until(listed, 10))
	if not s.faults.is_empty():
		return
	await s.frames()

	var panel := root.get_node(screen + "PurchasePanel") as Control
	var tabs := ui.get_node("HangarTabs") as Control
	var panel_rect := panel.get_global_rect()
	s.check("the purchase list (%s) is clear of the tabs (%s)" % [panel_rect, tabs.get_global_rect()],
			not panel_rect.intersects(tabs.get_global_rect()))
	# A request the server refuses shows its answer in the status banner while the list is open: the two stand
	# apart, and the list keeps clear of the chat log below it too.
	root.get_node("World").sell_hangar_ship(2)
	var banner := ui.get_node("StatusBanner") as Control
	s.check("the server's refusal is shown in the banner", await s.until(func() -> bool: return banner.visible, 10))
	s.check("the banner (%s) is clear of the purchase list (%s)" % [banner.get_global_rect(), panel_rect],
			not banner.get_global_rect().intersects(panel_rect))
	var chat := chat_log()
	s.check("the chat log is up", chat != null and chat.is_visible_in_tree())
	if chat != null:
		s.check("the purchase list (%s) is clear of the chat log (%s)" % [panel_rect, chat.get_global_rect()],
				not panel_rect.intersects(chat.get_global_rect()))
	var row := root.get_node(screen + "PurchasePanel/OuterVBox/Cards/ShipCards")
	for i in row.get_child_count():
		var card := row.get_child(i) as Control
		var stats := card.get_child(1) as Label
		s.check("card %d lies inside the list" % i, panel_rect.encloses(card.get_global_rect()))
		if i + 1 < row.get_child_count():
			var text_end := stats.get_global_rect().end.x
			var next_start := (row.get_child(i + 1) as Control).global_position.x
			s.check("card %d's figures (to x %.0f) stand clear of card %d (from x %.0f)" % [
					i, text_end, i + 1, next_start], text_end + GAP <= next_start)


func chat_log() -> Control:
	for layer in root.get_node("Main/UiController").get_children():
		for child in layer.get_children():
			if child.get_class() == "OvChatLog":
				return child as Control
	return null
