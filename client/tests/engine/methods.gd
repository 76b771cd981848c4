# The methods that scripts and the class reference see of the widgets, the station visual and the network socket, as
# the engine lists them: in the order they were registered, each marked const or not as registered. The engine's own
# list is the judge here, so an order or flag that the binding hands over wrongly fails even where the stand-in would
# agree.
extends SceneTree


static func accessors(properties: Array, setters: bool) -> Array:
	var out := []
	for p: String in properties:
		out.append("get_%s const" % p)
		if setters:
			out.append("set_%s" % p)
	return out


func expected() -> Dictionary:
	return {
		"OvStatusBar":
		[
			"set_field_name", "set_max_value", "set_current_value", "set_bar_style", "set_is_na",
			"set_label_color", "set_values", "update_display", "update_color const"
		]
		+ accessors(["field_name", "max_value", "current_value", "bar_style", "is_na", "label_color"], false),
		"OvTargetInfo":
		[
			"set_target_name", "set_target_location", "set_current_location", "set_target_bounty",
			"set_is_hostile", "set_target_shields", "set_target_structure", "set_no_target", "set_target_icon",
			"set_target_team", "set_target_heading", "set_info", "clear_info", "update_display"
		]
		+ accessors(
			[
				"target_name", "target_location", "current_location", "target_bounty", "is_hostile",
				"target_shields", "target_structure", "no_target", "target_icon", "target_team", "target_heading"
			],
			false
		),
		"OvRadar":
		["set_radar_points", "set_sector_size", "set_grid_color"]
		+ accessors(["center_position", "sector_width", "sector_height"], true)
		+ accessors(["grid_color", "radar_points"], false),
		"OvInfoBar":
		["set_latency", "set_frame_rate", "set_text_color", "update_color", "update_display"]
		+ accessors(["latency", "frame_rate", "text_color"], false),
		"OvCurrentInfo":
		["set_player_name", "set_funds", "set_team", "set_bounty", "set_score", "update_display"]
		+ accessors(["player_name", "funds", "team", "bounty", "score"], false),
		"OvMessagePanel": ["set_message_type", "apply_style"] + accessors(["message_type"], false),
		"OvMenuButton":
		[
			"set_background_texture", "set_texture_normal", "set_button_label", "_on_mouse_entered",
			"_on_mouse_exited", "update_color const"
		]
		+ accessors(["background_texture", "texture_normal"], false)
		+ accessors(["texture_hover", "texture_pressed"], true)
		+ accessors(["button_label"], false)
		+ accessors(["disabled"], true),
		"OvStationVisual":
		(
			accessors(
				[
					"station_id", "station_name", "object_type", "level", "team", "collider_radius", "shield_hp",
					"structure_hp", "max_structure", "is_destroyed", "local_player_id", "_is_kos"
				],
				true
			)
			+ [
				"setup", "update_kill_on_sight", "flash_shield", "destroy", "show_target_reticle",
				"hide_target_reticle", "_on_explosion_finished", "on_turret_fired"
			]
		),
		"OvNewsPanel": [],
		"OvServerMessage": ["set_message", "set_menu_data"],
		"OvShipSelector": ["get_ship const", "_prev_ship", "_next_ship", "update_display"],
		"OvTeamSelector": ["get_team const", "update_health", "_change_team", "update_display"],
		"OvDebugMenu": ["_on_spawn_state"],
		# Its own two, then the sending methods, the account service's requests and the link's figures: four groups
		# from four source files, in this order whatever order the files are linked in.
		"OvNetworkSocket":
		["connect_auth", "disconnect_game"]
		+ [
			"send_position", "send_position_inactive", "send_gun_fired", "send_missile_fired",
			"send_special_activation", "send_buy_module", "send_sell_module", "send_equip_module",
			"send_unequip_module", "send_chat_global", "send_chat_team", "send_chat_squad", "send_chat_arena",
			"send_chat_private", "send_tracker_docked", "send_tracker_undocked", "send_tracker_ship_change",
			"send_tracker_team_change", "send_tracker_score", "send_tracker_ship_destroyed",
			"send_trade_request_prices", "send_trade_buy", "send_trade_sell", "send_squad_base_request_info",
			"send_squad_base_damage", "send_set_jump_point", "send_clear_jump_point", "send_pickup_cargo",
			"send_meteor_damage"
		]
		+ [
			"begin_connection_attempt", "login", "create_account", "change_password", "forgot_password",
			"request_leaderboard", "transfer_funds", "add_bounty", "request_zone_token", "squad_create", "squad_join",
			"squad_leave", "squad_request_info"
		]
		+ [
			"rx_kbps const", "tx_kbps const", "rx_pps const", "tx_pps const", "tx_fps const",
			"tx_batch_avg const"
		],
	}


func _initialize() -> void:
	var faults: PackedStringArray = []
	var want := expected()
	for name: String in want:
		var listed := []
		for method: Dictionary in ClassDB.class_get_method_list(name, true):
			listed.append(method["name"] + (" const" if method["flags"] & METHOD_FLAG_CONST else ""))
		if listed != want[name]:
			faults.append("%s lists %s, not %s" % [name, listed, want[name]])
	for fault in faults:
		printerr("TEST_FAIL: ", fault)
	if faults.is_empty():
		print("TEST_PASS:methods")
	quit(0 if faults.is_empty() else 1)
