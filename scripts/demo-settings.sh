# Sourced by make-demo, make-pg-demo and register-pg: the settings every desk of the demo
# gets, whichever of them registers its data source.
settings=${TAXCOLLECTOR_SETTINGS:-${XDG_CONFIG_HOME:-$HOME/.config}/BrelwickTaxCollector/settings.ini}
# The demo's district, by which a database is known to be the demo.
demo_township='Ossenbrook Township'

# The demo's Chief Clerk number for the per-capita bill's statement of rights, unless the
# settings (or the environment) give one already. The file stays the user's alone.
chief_clerk_phone='(570) 555-0100'
give_phone() {
  [ -n "${TAXCOLLECTOR_CHIEFCLERKPHONE+set}" ] && return 0
  local line="ChiefClerkPhone=\"$chief_clerk_phone\""
  mkdir -p "$(dirname "$settings")"
  if [ ! -e "$settings" ]; then
    (umask 077 && printf '[General]\n%s\n' "$line" >"$settings")
  else
    awk '/^\[/ { general = ($0 == "[General]") } general && /^ChiefClerkPhone=/ { found = 1 } END { exit !found }' \
      "$settings" && return 0
    local next
    next=$(mktemp "$settings.XXXXXX")
    awk -v line="$line" '
      !done && $0 == "[General]" { print; print line; done = 1; next }
      { print }
      END { if (!done) { print ""; print "[General]"; print line } }' "$settings" >"$next"
    mv -f "$next" "$settings"
  fi
  echo "The setting ChiefClerkPhone in $settings is now the demo's $chief_clerk_phone (the per-capita bill's Chief Clerk)."
}
