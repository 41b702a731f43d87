# The game's own self-check and capture switches, registered as CTest tests. Each runs
# build/vesk headless and checks its exit code and report or capture lines.
set(VESK_HEADLESS_ENV "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

# name, expected exit code, a pattern its report line must match, then the switch and values.
function(vesk_self_check name expected_code pattern)
  add_test(NAME self_check.${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/run_self_check.sh $<TARGET_FILE:vesk> ${expected_code} ${pattern} ${ARGN}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(self_check.${name} PROPERTIES ENVIRONMENT "${VESK_HEADLESS_ENV}" TIMEOUT 120)
endfunction()

# name, then the capture switch and its values; the PNG goes to build/captures/<name>.png.
# vesk_duel_capture: the same for the duel node's captures, which print "DUEL_CAPTURE=".
function(vesk_capture_test name mode)
  set(png ${CMAKE_BINARY_DIR}/captures/${name}.png)
  add_test(NAME capture.${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/run_capture.sh ${mode} $<TARGET_FILE:vesk> ${png} ${ARGN} ${png}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(capture.${name} PROPERTIES ENVIRONMENT "${VESK_HEADLESS_ENV}" TIMEOUT 120)
endfunction()
function(vesk_capture name)
  vesk_capture_test(${name} "" ${ARGN})
endfunction()
function(vesk_duel_capture name)
  vesk_capture_test(${name} --duel ${ARGN})
endfunction()

vesk_self_check(self_test 0 "^VESK_KORVEX_TEST_REPORT=\\{.*\"failures\":\\[\\]" --self-test)
vesk_self_check(key_binding 0 "^KEY_BINDING_REPORT=\\{.*\"failures\":\\[\\]" --key-binding-test)
vesk_self_check(input_switch 0 "^INPUT_SWITCH_REPORT=\\{.*\"failures\":\\[\\]" --input-switch-test)
# Both listen to the mixer in real time; SDL's dummy driver mixes without a sound card.
vesk_self_check(audio 0 "^MUSIC_TEST_REPORT=\\{.*\"failures\":\\[\\].*\"wav_saved\":true" --audio-test ${CMAKE_BINARY_DIR}/music-test.wav)
add_test(NAME sound_device_log COMMAND ${CMAKE_SOURCE_DIR}/tests/sound_device_log_test.sh $<TARGET_FILE:vesk>
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
vesk_self_check(tracklist_audio 0 "^TRACKLIST_AUDIO_REPORT=\\{\"checks\":[0-9]+,\"passed\":true,\"failures\":\\[\\]" --tracklist-audio-test)

# The failures a check reports for what a later version brings (duels, co-op, the cloud
# bundle, the leaderboard's ranking), exactly and in order: a part that gets built must leave
# this list, and a new failure fails the test.
function(waiting_for_later out)
  set(lines "")
  foreach(what ${ARGN})
    string(REGEX REPLACE "([().])" "\\\\\\1" what "${what}")
    list(APPEND lines "\"${what} is not built in this version\"")
  endforeach()
  list(JOIN lines "," joined)
  set(${out} "\"failures\":\\[${joined}\\]" PARENT_SCOPE)
endfunction()

# The checks of what is built must have run and held.
vesk_self_check(ui_upgrades 0 "^UI_UPGRADES_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\]\\}$" --ui-upgrades-test)
vesk_self_check(progression 0 "^PROGRESSION_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\]\\}$" --progression-test)
vesk_self_check(bank_chart 0 "^BANK_CHART_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\]\\}$" --bank-chart-test)
vesk_self_check(player_accounts 0 "^PLAYER_ACCOUNTS_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\],\"real_player_files_touched\":false\\}$" --player-accounts-test)
vesk_self_check(auto_cloud_gates 0 "^AUTO_CLOUD_GATES_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\],\"real_player_files_touched\":false\\}$" --auto-cloud-gates-test)
vesk_self_check(progress_cloud 0 "^PROGRESS_CLOUD_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\],\"real_player_files_touched\":false\\}$" --progress-cloud-test)
vesk_self_check(map_objects 0 "^MAP_OBJECTS_REPORT=\\{.*\"failures\":\\[\\]\\}$" --map-objects-test)
waiting_for_later(MEMORY_WAITING)
vesk_self_check(memory_cleanup 0 "^MEMORY_CLEANUP_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,${MEMORY_WAITING},\"style_cache_entries\":[0-9]+\\}$" --memory-leak-test)
# Every launcher, chip, drone, cloud bundle and co-op missile check holds.
waiting_for_later(ROCKET_WAITING)
vesk_self_check(rocket_equipment 0 "^ROCKET_EQUIPMENT_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,${ROCKET_WAITING},\"homing_cooldown\":2.0,\"maximum_homing_targets\":4,\"standard_cooldowns\":\\[2.4,3.2,3.6\\]\\}$" --rocket-equipment-test)
# Every ammunition, booster, drone, gate prize and co-op ammunition check holds.
waiting_for_later(SUPPLIES_WAITING)
vesk_self_check(combat_supplies 0 "^COMBAT_SUPPLIES_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,${SUPPLIES_WAITING}\\}$" --combat-supplies-test)
# Every purchase, run, checkpoint, hangar page and file check holds.
vesk_self_check(supplies_maps 0 "^SUPPLIES_MAPS_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\],\"maps\":32,\"support_pets\":2,\"supplies\":17\\}$" --supplies-test)
# Every hangar, run, mission, file, galaxy gate and duel rocket check holds.
waiting_for_later(EXPANSION_WAITING)
vesk_self_check(expansion 0 "^EXPANSION_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,${EXPANSION_WAITING},\"physical_gamepad\":\"simulated\"\\}$" --expansion-test)
# Every fleet, run, combat, wing tab, co-op guest wing and file check holds.
waiting_for_later(CREW_WAITING)
vesk_self_check(crew 0 "^CREW_TEST_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,${CREW_WAITING}\\}$" --crew-test)
vesk_self_check(recap_combat 0 "^RECAP_COMBAT_REPORT=\\{.*\"failures\":\\[\\]" --recap-combat-test)

vesk_capture(menu --capture-menu)
vesk_self_check(ui_visual_contract 0 "^UI_VISUAL_CONTRACT_REPORT=\\{.*\"failures\":\\[\\]" --ui-visual-contract-test)
vesk_self_check(stalker_waves 0 "^STALKER_WAVE_REPORT=\\{.*\"failures\":\\[\\]" --stalker-wave-test)
vesk_self_check(nightmare 0 "^NIGHTMARE_REPORT=\\{.*\"failures\":\\[\\]" --nightmare-test)
vesk_capture(resume --capture-resume)
vesk_self_check(settings_scroll 0 "^SETTINGS_SCROLL_REPORT=\\{.*\"failures\":\\[\\],\"physical_controller\":false" --settings-scroll-test)
vesk_self_check(fullscreen_settings 0 "^FULLSCREEN_SETTINGS_REPORT=\\{.*\"failures\":\\[\\]" --fullscreen-settings-test)
vesk_self_check(crosshair 0 "^CROSSHAIR_REPORT=\\{.*\"failures\":\\[\\]" --crosshair-test)
vesk_self_check(enemy_combat 0 "^ENEMY_COMBAT_REPORT=\\{.*\"failures\":\\[\\]" --enemy-combat-test)
vesk_self_check(roster 0 "^ROSTER_REPORT=\\{.*\"failures\":\\[\\],\"enemy_names\":\\[\"Riftlet Scout\"" --roster-test)
# Both encounters hold, their co-op guest's share included.
waiting_for_later(BOSS_WAITING)
vesk_self_check(boss_encounter 0 "^BOSS_ENCOUNTER_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,${BOSS_WAITING},\"bosses\":16,\"health_bars\":3,\"unique_signatures\":16,\"split_boss\":\"Fission Empress\",\"fragment_limit\":2\\}$" --boss-encounter-test)
waiting_for_later(DEDEVIZ_WAITING)
vesk_self_check(dedeviz 0 "^DEDEVIZ_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,${DEDEVIZ_WAITING},\"maps\":\\[\"1-6\",\"2-6\",\"3-6\"\\]" --dedeviz-test)
vesk_self_check(auto_aim 0 "^AUTO_AIM_REPORT=\\{.*\"failures\":\\[\\]" --auto-aim-test)
vesk_self_check(autosave 0 "^AUTOSAVE_REPORT=\\{.*\"failures\":\\[\\]" --autosave-test)
vesk_self_check(save_chat_defense 0 "^SAVE_CHAT_DEFENSE_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\]\\}$" --save-chat-defense-test)
foreach(capture capture capture-boss capture-upgrade capture-dead capture-won capture-paused
        capture-backgrounds capture-upgrade-gallery capture-capped-upgrades capture-levelup
        capture-shards capture-roster capture-new-boss capture-nightmare capture-custom capture-stalker-wave
        capture-banked capture-collision capture-flames capture-sector-recap)
  vesk_capture(${capture} --${capture})
endforeach()
vesk_capture(capture-cloud-settings --capture-cloud-settings)
vesk_capture(capture-map-31 --capture-map 40)
vesk_capture(capture-star-map --capture-star-map)
vesk_capture(capture-gates --capture-gates)
vesk_capture(capture-gate-slots --capture-gate-slots)
vesk_capture(capture-heavy-home --capture-heavy-home)
vesk_capture(capture-modules --capture-modules)
vesk_capture(capture-hangar-ships --capture-hangar 0)
vesk_capture(capture-profile --capture-profile)
vesk_capture(capture-leaderboard --capture-leaderboard)
vesk_capture(capture-rank-formula --capture-rank-formula)
vesk_capture(capture-crew --capture-crew)
vesk_capture(capture-public-profile --capture-public-profile)
vesk_capture(capture-hangar-equipment --capture-hangar 1)
vesk_capture(capture-hangar-missions --capture-hangar 2)
vesk_capture(capture-hangar-missions-gates --capture-mission-filter gates --capture-mission-page 3 --capture-hangar 2)
vesk_capture(capture-hangar-supplies --capture-hangar 3)
vesk_capture(capture-hangar-pets --capture-hangar 7)
vesk_capture(capture-model-hover --capture-model-hover 3 --capture-menu)
vesk_capture(capture-options --capture-options)
vesk_capture(capture-options-keyboard --capture-options-tab 3 --capture-options)
vesk_capture(capture-options-controller --capture-options-tab 4 --capture-options)
vesk_capture(capture-options-crosshair --capture-options-tab 6 --capture-crosshair-shape 4
  --capture-crosshair-color ff729d --capture-options)
vesk_capture(capture-name --capture-name)
vesk_capture(nightmare-home --nightmare-qa --capture-menu)
vesk_self_check(relay_protocol 0 "^RELAY_PROTOCOL_REPORT=\\{.*\"failures\":\\[\\]" --relay-protocol-test --relay-port 28562)
vesk_self_check(relay_server 0 "^VESK_RELAY_SUMMARY forwarded=0 rejected=0 rooms=0$" --relay-server --relay-test-duration 3)
vesk_self_check(relay_server_ready 0 "^VESK_RELAY_READY port=28561 bind=127\\.0\\.0\\.1 protocol=VESK-DUEL-8\\.9\\.6\\.6\\.0$"
  --relay-server --relay-port 28561 --relay-test-duration 1)
# Nothing on the standard output: the listener line goes to the error output.
vesk_self_check(relay_server_refused_port 1 "^$" --relay-server --relay-port 80 --relay-test-duration 1)

# The update checker's own steps pass, the leaderboard's outdated-build gates included.
vesk_self_check(online_update 0 "^ONLINE_UPDATE_REPORT=\\{\"checks\":25,\"passed\":25,\"failures\":\\[\\]" --online-update-test)
vesk_self_check(leaderboard_validation 0 "^LEADERBOARD_VALIDATION_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\]\\}$" --leaderboard-validation-test)
vesk_self_check(rank_refresh 0 "^RANK_REFRESH_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\],\"sync_interval_seconds\":10\\.25,\"during_gameplay\":true\\}$" --rank-refresh-test)

# Plays the real window on a virtual display (Xvfb, xdotool, xwd, import; tools/setup.sh installs
# them, so a missing one fails the test). Serial: it plays in real time. It takes about 45 s.
add_test(NAME desktop_play COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop_play_test.sh $<TARGET_FILE:vesk> ${CMAKE_BINARY_DIR}/desktop-play
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(desktop_play PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
# The shop, inventory, hangar and wing tried the same way, in a game folder of its own and with
# no user argument, so the player's files are kept across a restart. About 50 s.
add_test(NAME desktop_play_economy
  COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop_play_economy_test.sh $<TARGET_FILE:vesk> ${CMAKE_BINARY_DIR}/desktop-play-economy
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(desktop_play_economy PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)

# The same window walked with a software pad alone: home, shop, hangar, settings and a run
# through its first room and the level-clear row. Serial, in real time; about a minute.
add_test(NAME desktop_play_pad COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop_play_pad_test.sh $<TARGET_FILE:vesk>
  ${CMAKE_BINARY_DIR}/desktop-play-pad WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(desktop_play_pad PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

# The career loop in the real window, then a restart that must find it kept: a mission finished
# in a run, claimed at home, a pilot point bought and felt in the next run. Serial, real time,
# about a minute.
add_test(NAME desktop_play_career COMMAND ${CMAKE_SOURCE_DIR}/tests/career_play_test.sh $<TARGET_FILE:vesk> ${CMAKE_BINARY_DIR}/career-play
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(desktop_play_career PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)

# A same-computer duel in the real window: both seats on one keyboard and the mouse, the match
# to three, a rematch and Home, with the solo checkpoint and the wallet as they were. Serial,
# real time, under a minute.
add_test(NAME desktop_play_duel COMMAND ${CMAKE_SOURCE_DIR}/tests/duel_window_test.sh $<TARGET_FILE:vesk> ${CMAKE_BINARY_DIR}/desktop-play-duel
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(desktop_play_duel PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE)

# Public crews in two real windows, one game after the other, each in its own folder, against
# a vesk-host on loopback: the leaderboard, two logins, a crew, an application accepted and a
# crew bank payout whose reply is lost, paid once after a restart and a retry. Serial, real
# time, about 20 s.
add_test(NAME desktop_play_crews
  COMMAND ${CMAKE_SOURCE_DIR}/tests/crews_window_test.sh $<TARGET_FILE:vesk> $<TARGET_FILE:vesk-host>
    ${CMAKE_BINARY_DIR}/desktop-play-crews
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(desktop_play_crews PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE)

# A same-computer co-op run in the real window: both seats on one keyboard and the mouse, the
# first room cleared, the shared hull lost in the next and Home, with the solo checkpoint and
# banked run untouched and the wallet paid the co-op runs' shards once. Serial, real time,
# 30 s to a minute (a room lost before the clear is played again).
add_test(NAME desktop_play_coop COMMAND ${CMAKE_SOURCE_DIR}/tests/coop_window_test.sh $<TARGET_FILE:vesk> ${CMAKE_BINARY_DIR}/desktop-play-coop
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(desktop_play_coop PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

# The profile's scenarios: every check holds.
vesk_self_check(new_gear 0 "^NEW_GEAR_REPORT=\\{.*\"failures\":\\[\\],\"new_weapons\":3,\"new_abilities\":3,\"shop_items\":71\\}$" --new-gear-test)
vesk_self_check(class_unlocks 0 "^CLASS_UNLOCKS_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\],\"achievement_classes\":4\\}$" --class-unlocks-test)
vesk_self_check(classes 0 "^CLASSES_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\],\"classes\":11\\}$" --classes-test)
vesk_self_check(bullet_class 0 "^BULLET_CLASS_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\],\"bullet_styles\":15,\"shop_items\":71\\}$" --bullet-class-test)
vesk_self_check(bank_shop 0 "^BANK_SHOP_REPORT=\\{.*\"failures\":\\[\\],\"shop_items\":71\\}$" --bank-shop-test)
vesk_capture(bloodrunner --capture-bloodrunner)
vesk_capture(new_style --capture-new-style)
vesk_capture(new_attachments --capture-new-attachments)
vesk_capture(classes_tab --capture-classes)
vesk_capture(bullet_shop --capture-bullet-shop)
vesk_capture(shop_past_the_last_sheet --shop-sheet 9 --capture-shop)

vesk_self_check(missions 0 "^MISSIONS_REPORT=\\{.*\"failures\":\\[\\],\"missions\":24\\}$" --missions-test)
vesk_self_check(xp_modes 0 "^XP_MODES_REPORT=\\{.*\"failures\":\\[\\]" --xp-modes-test)
# The co-op session driven in one process as a local session, the host and the guest.
vesk_self_check(coop_input 0 "^COOP_INPUT_TEST_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\],\"steady_profile_writes\":0,\"average_snapshot_us\":[0-9.e+-]+\\}$" --coop-input-test)
# The exit penalties and a co-op run beside a solo checkpoint, up to its bank and leaving.
vesk_self_check(coop_penalty 0 "^COOP_PENALTY_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\]\\}$" --coop-penalty-test)
vesk_self_check(coop_mode_select 0 "^COOP_MODE_SELECT_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\]\\}$" --coop-mode-select-test)
vesk_self_check(coop_mouse_aim 0 "^COOP_MOUSE_AIM_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\]\\}$" --coop-mouse-aim-test)
# The meter, its call rules, a hand-driven node's probes and the host's co-op snapshots: thirty a
# second, and a crowded one within the packet limit.
vesk_self_check(network_quality 0 "^NETWORK_QUALITY_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\],\"co_op_snapshots_per_second\":30,\"heavy_snapshot_bytes\":[1-9][0-9]*,\"heavy_snapshot_average_us\":[0-9.]+\\}$" --network-quality-test)
vesk_capture(capture-coop --capture-coop)
vesk_capture(capture-network-quality --capture-network-quality)
vesk_capture(capture-network-quality-duel --capture-network-quality-duel)
# Every home section, the pilot profile and the crew screen with its forms, by pointer and pad.
vesk_self_check(cockpit_focus 0 "^COCKPIT_FOCUS_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\]\\}$" --cockpit-focus-test)
vesk_self_check(pilots 0 "^PILOT_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,\"failures\":\\[\\]\\}$" --pilot-test)
vesk_capture(capture-rewards --capture-rewards)
# Every check of the level-clear row holds, solo and for the co-op host and guest.
waiting_for_later(CLEAR_ROW_WAITING)
vesk_self_check(controller_clear 0 "^CONTROLLER_CLEAR_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,${CLEAR_ROW_WAITING},\"physical_controller\":false\\}$" --controller-clear-test)
# Every home choice, label, key, pad, touch, held-run and co-op difficulty check holds.
waiting_for_later(DIFFICULTY_WAITING)
vesk_self_check(nightmare_selection 0 "^NIGHTMARE_SELECTION_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,${DIFFICULTY_WAITING}\\}$" --nightmare-selection-test)
# Every dead zone, settings file, bus, reset, panel, logo, music, duel arena and duel menu check holds.
waiting_for_later(ARENA_WAITING)
vesk_self_check(arenas_options 0 "^ARENA_OPTIONS_REPORT=\\{\"checks\":[0-9]+,\"passed\":[1-9][0-9]*,${ARENA_WAITING},\"rotation\":\\[[0-3](,[0-3]){11}\\],\"controller_checks\":[1-9][0-9]*,\"physical_controllers\":\\[\\],\"music_peak\":0\\.[0-9]+,\"music_seconds\":[0-9.]+\\}$" --arena-options-test)

vesk_self_check(native_touch 0 "^NATIVE_TOUCH_REPORT=\\{.*\"failures\":\\[\\].*\"simultaneous_fingers\":3,\"floating_sticks\":true,\"double_tap_dash\":true" --native-touch-test)
vesk_self_check(mobile_layout 0 "^MOBILE_LAYOUT_REPORT=\\{.*\"failures\":\\[\\].*\"editable_controls\":7,\"persistent_layout\":true" --mobile-layout-test)
vesk_capture(native_touch --capture-native-touch)
vesk_capture(mobile_clear --capture-mobile-clear)
vesk_capture(mobile_editor --capture-mobile-editor)
vesk_capture(mobile_custom --capture-mobile-custom)
vesk_self_check(mobile_local_save 0 "^MOBILE_LOCAL_SAVE_REPORT=\\{.*\"failures\":\\[\\]" --mobile-local-save-test)
vesk_self_check(web_touch 0 "^WEB_TOUCH_REPORT=\\{.*\"passed\":true" --web-touch-test)
# Under --web-qa the page bridge prints its first audio status, once.
vesk_self_check(web_touch_qa 0 "^VESK_AUDIO_QA=\\{\"silent\":(true|false),\"peak_db\":" --web-touch-test --web-qa)

# The shop: every gear filter, sheet and pad focus check holds.
vesk_self_check(gear_filter 0 "^GEAR_FILTER_REPORT=\\{\"checks\":[0-9]+,\"passed\":[0-9]+,\"failures\":\\[\\]\\}$" --gear-filter-test)
# The two stand-alone shop checks run in place of the game's own start.
vesk_self_check(style_filter 0 "^STYLE_FILTER_REPORT=\\{\"checks\":[0-9]+,\"passed\":[0-9]+,\"failures\":\\[\\]\\}$" --style-filter-test)
vesk_self_check(shop_clarity 0 "^SHOP_CLARITY_REPORT=\\{\"checks\":[0-9]+,\"passed\":[0-9]+,\"failures\":\\[\\]\\}$" --shop-clarity-test)
vesk_self_check(shop_expansion 0 "^SHOP_EXPANSION_REPORT=\\{.*\"failures\":\\[\\],\"new_items\":20\\}$" --shop-expansion-test)
vesk_capture(capture-shop --capture-shop)
vesk_capture(capture-shop-sheet-5 --shop-sheet 5 --capture-shop)
vesk_capture(capture-loadout-weapon --gear-filter weapon --capture-loadout)
vesk_capture(capture-inventory --capture-inventory)

# The duel on one computer: its unit check, its Home check and the captures that need no link.
vesk_self_check(duel_unit 0 "^DUEL_UNIT_REPORT=\\{\"checks\":[1-9][0-9]*,\"passed\":[1-9][0-9]*,\"failures\":\\[\\]\\}$" --duel-self-test)
# A join where nobody answers fails within its one-second connect time, and the driver passes.
vesk_self_check(duel_join_failure 0 "^DUEL_NETWORK_REPORT=\\{\"passed\":true,\"role\":\"join-failure\",\"reason\":\"\"" --duel-join-failure ${CMAKE_BINARY_DIR}/duel-join-failure.json --duel-test-port 28597)
# The address lookup asks a stand-in IP-echo service on loopback (never the internet); the
# address it answers becomes an invite that reads back to the same address and port.
add_test(NAME self_check.invite_lookup
  COMMAND ${CMAKE_SOURCE_DIR}/tests/with_ip_echo.sh ${CMAKE_BINARY_DIR}/invite-lookup
    ${CMAKE_SOURCE_DIR}/tests/run_self_check.sh $<TARGET_FILE:vesk> 0
    "^DUEL_NETWORK_REPORT=\\{\"passed\":true,\"role\":\"--invite-lookup-test\",\"reason\":\"\",.*\"flags\":\\{\"lookup_validated\":true,\"invite_round_trip\":true\\}"
    --invite-lookup-test ${CMAKE_BINARY_DIR}/invite-lookup/report.json --duel-test-port 28588
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(self_check.invite_lookup PROPERTIES ENVIRONMENT "${VESK_HEADLESS_ENV}" TIMEOUT 120)
# Two processes: the host leaves once its guest is verified, named and timed; the guest passes
# on the host's leaving. Directly on loopback, then through a relay process in a fixed room and
# with a session code.
function(vesk_duel_pair name host_args client_args)
  set(out ${CMAKE_BINARY_DIR}/duel-pair/${name})
  add_test(NAME duel_pair.${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/run_duel_pair.sh $<TARGET_FILE:vesk> ${out} "${host_args}" "${client_args}" ${ARGN}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(duel_pair.${name} PROPERTIES ENVIRONMENT "${VESK_HEADLESS_ENV}" TIMEOUT 120 RUN_SERIAL TRUE)
endfunction()
vesk_duel_pair(drop_direct "--duel-drop-host ${CMAKE_BINARY_DIR}/duel-pair/drop-host.json --duel-test-port 28593"
  "--duel-drop-client ${CMAKE_BINARY_DIR}/duel-pair/drop-client.json --duel-test-port 28593")
vesk_duel_pair(drop_relay "--duel-drop-host ${CMAKE_BINARY_DIR}/duel-pair/relay-host.json --duel-test-relay ws://127.0.0.1:28594"
  "--duel-drop-client ${CMAKE_BINARY_DIR}/duel-pair/relay-client.json --duel-test-relay ws://127.0.0.1:28594"
  "--relay-port 28594")
vesk_duel_pair(drop_relay_code
  "--duel-drop-host ${CMAKE_BINARY_DIR}/duel-pair/code-host.json --duel-test-relay ws://127.0.0.1:28595 --duel-test-session-code"
  "--duel-drop-client ${CMAKE_BINARY_DIR}/duel-pair/code-client.json --duel-test-relay ws://127.0.0.1:28595 --duel-test-code @CODE@"
  "--relay-port 28595" ${CMAKE_BINARY_DIR}/duel-pair/code-host.json.code)
# Two scripted matches between the host and the guest driver: directly on loopback, through a
# relay process, and through a relay the host runs in-process, starting on map 2.
# The direct pair also names its pilots and gives the guest a bought bullet style and class,
# which both reports must show.
vesk_duel_pair(play_direct "--duel-host-test ${CMAKE_BINARY_DIR}/duel-pair/play-host.json --duel-test-port 28596 --duel-test-name HostOne"
  "--duel-client-test ${CMAKE_BINARY_DIR}/duel-pair/play-client.json --duel-test-port 28596 --duel-test-name GuestTwo --duel-test-bullet violet_rounds --duel-test-class siegebreaker")
set_property(TEST duel_pair.play_direct APPEND PROPERTY ENVIRONMENT
  "DUEL_PAIR_EXPECT=\"names\":\\[\"HostOne\",\"GuestTwo\"\\].*\"chat_messages\":\\[\"HostOne \\[CYAN\\]: Hello from host-test\",\"GuestTwo \\[ORANGE\\]: Hello from client-test\"\\].*\"bullet_styles\":\\[\"rig_rounds\",\"violet_rounds\"\\],\"classes\":\\[\"standard\",\"siegebreaker\"\\]")
vesk_duel_pair(play_relay "--duel-host-test ${CMAKE_BINARY_DIR}/duel-pair/play-relay-host.json --duel-test-relay ws://127.0.0.1:28598"
  "--duel-client-test ${CMAKE_BINARY_DIR}/duel-pair/play-relay-client.json --duel-test-relay ws://127.0.0.1:28598"
  "--relay-port 28598")
vesk_duel_pair(play_embedded_relay
  "--duel-host-test ${CMAKE_BINARY_DIR}/duel-pair/play-embedded-host.json --duel-test-embedded-relay --relay-port 28599 --duel-test-relay ws://127.0.0.1:28599 --duel-test-map 2"
  "--duel-client-test ${CMAKE_BINARY_DIR}/duel-pair/play-embedded-client.json --duel-test-relay ws://127.0.0.1:28599 --duel-test-map 2")
# The same matches over a poor network: directly through a proxy that drops 5 % of datagrams
# and holds each back 80 ms, give or take 20 (so they overtake each other), and through a relay
# that delays every call by 80 ms.
add_test(NAME duel_pair.play_direct_impaired
  COMMAND ${CMAKE_SOURCE_DIR}/tests/with_udp_impairment.sh ${CMAKE_BINARY_DIR}/duel-pair/impaired 28591 28590
    ${CMAKE_SOURCE_DIR}/tests/run_duel_pair.sh $<TARGET_FILE:vesk> ${CMAKE_BINARY_DIR}/duel-pair/impaired
    "--duel-host-test ${CMAKE_BINARY_DIR}/duel-pair/impaired-host.json --duel-test-port 28590"
    "--duel-client-test ${CMAKE_BINARY_DIR}/duel-pair/impaired-client.json --duel-test-port 28591"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(duel_pair.play_direct_impaired PROPERTIES ENVIRONMENT "${VESK_HEADLESS_ENV}" TIMEOUT 120 RUN_SERIAL TRUE)
vesk_duel_pair(play_relay_delayed "--duel-host-test ${CMAKE_BINARY_DIR}/duel-pair/delayed-host.json --duel-test-relay ws://127.0.0.1:28592"
  "--duel-client-test ${CMAKE_BINARY_DIR}/duel-pair/delayed-client.json --duel-test-relay ws://127.0.0.1:28592"
  "--relay-port 28592 --relay-test-delay 0.08")
# The same matches through the service host's own "/relay" over TLS, joined by session code, and
# the lobby of a relay host once the host's relay has given its code.
add_test(NAME duel_pair.play_host_relay_tls
  COMMAND ${CMAKE_SOURCE_DIR}/tests/with_tls_host.sh $<TARGET_FILE:vesk-host> ${CMAKE_BINARY_DIR}/duel-pair/tls-host
    ${CMAKE_SOURCE_DIR}/tests/run_duel_pair.sh $<TARGET_FILE:vesk> ${CMAKE_BINARY_DIR}/duel-pair/play-tls
    "--duel-host-test ${CMAKE_BINARY_DIR}/duel-pair/play-tls-host.json --duel-test-relay @RELAY@ --duel-test-session-code"
    "--duel-client-test ${CMAKE_BINARY_DIR}/duel-pair/play-tls-client.json --duel-test-relay @RELAY@ --duel-test-code @CODE@"
    "" ${CMAKE_BINARY_DIR}/duel-pair/play-tls-host.json.code
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(duel_pair.play_host_relay_tls PROPERTIES ENVIRONMENT "${VESK_HEADLESS_ENV}" TIMEOUT 150 RUN_SERIAL TRUE)
# One scripted co-op run between two processes: the host kills, upgrades, clears and banks;
# both sides must pass. Directly on loopback, through a relay process, a Six Sectors run and a
# Nightmare run starting in room 3.
function(vesk_coop_pair name mode host_args client_args)
  set(out ${CMAKE_BINARY_DIR}/coop-pair/${name})
  add_test(NAME coop_pair.${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/run_duel_pair.sh $<TARGET_FILE:vesk> ${out}
      "--duel-host-test ${out}/host.json --duel-test-coop ${mode} ${host_args}"
      "--duel-client-test ${out}/client.json --duel-test-coop ${mode} ${client_args}" ${ARGN}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(coop_pair.${name} PROPERTIES
    ENVIRONMENT "${VESK_HEADLESS_ENV};DUEL_PAIR_REPORT=COOP_NETWORK_REPORT;DUEL_PAIR_EXPECT=\"mode\":\"${mode}\""
    TIMEOUT 120 RUN_SERIAL TRUE)
endfunction()
vesk_coop_pair(endless_direct endless "--duel-test-port 28640" "--duel-test-port 28640")
vesk_coop_pair(endless_relay endless "--duel-test-relay ws://127.0.0.1:28641" "--duel-test-relay ws://127.0.0.1:28641"
  "--relay-port 28641")
vesk_coop_pair(classic_direct classic "--duel-test-port 28642" "--duel-test-port 28642")
vesk_coop_pair(nightmare_endless_direct nightmare_endless "--duel-test-port 28643 --duel-test-sector 3"
  "--duel-test-port 28643")
add_test(NAME capture.capture-duel-code
  COMMAND ${CMAKE_SOURCE_DIR}/tests/with_tls_host.sh $<TARGET_FILE:vesk-host> ${CMAKE_BINARY_DIR}/duel-code-host
    ${CMAKE_SOURCE_DIR}/tests/run_capture.sh --duel $<TARGET_FILE:vesk> ${CMAKE_BINARY_DIR}/captures/capture-duel-code.png
    --capture-duel-code ${CMAKE_BINARY_DIR}/captures/capture-duel-code.png
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(capture.capture-duel-code PROPERTIES ENVIRONMENT "${VESK_HEADLESS_ENV}" TIMEOUT 120)
vesk_self_check(duel_home 0 "^DUEL_HOME_REPORT=\\{\"checks\":6,\"passed\":6,\"failures\":\\[\\]\\}$" --duel-home-test)
vesk_duel_capture(capture-duel --capture-duel)
foreach(screen menu lobby result relay guide disconnected maps chat)
  vesk_duel_capture(capture-duel-${screen} --capture-duel-${screen})
endforeach()

# The HTTP cloud check against a vesk-host the test starts on its fixed local port.
add_test(NAME self_check.cloud_http_local
  COMMAND ${CMAKE_SOURCE_DIR}/tests/cloud_http_local_test.sh $<TARGET_FILE:vesk> $<TARGET_FILE:vesk-host>
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(self_check.cloud_http_local PROPERTIES ENVIRONMENT "${VESK_HEADLESS_ENV}" TIMEOUT 120
  RESOURCE_LOCK port_18779)

# A start with user arguments keeps its options in the per-user data area; every test here gets
# an area of its own, so tests run at once never share one options file nor touch the player's.
get_property(VESK_REGISTERED_TESTS DIRECTORY PROPERTY TESTS)
foreach(test ${VESK_REGISTERED_TESTS})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data/${test}")
endforeach()
