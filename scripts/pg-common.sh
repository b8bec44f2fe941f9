# Sourced by make-pg-demo and register-pg: the server and data source they work on, and
# the checks both make before they change anything. Sets script to the caller's name first.
#
# The server is the one psql reaches: PGHOST, PGPORT, PGUSER, with the password from
# PGPASSWORD or ~/.pgpass (psql never asks for one). PGDATABASE names the database
# (default: the data source's name in lower case, "-" as "_"); DSN names the data source
# (default BrelMerovin2022-2).

dsn=${DSN:-BrelMerovin2022-2}
host=${PGHOST:-localhost}
port=${PGPORT:-5432}
user=${PGUSER:-$(id -un)}
database=${PGDATABASE:-$(echo "$dsn" | tr 'A-Z-' 'a-z_')}
# Names that go into SQL text are plain identifiers only.
plain='^[A-Za-z_][A-Za-z0-9_]*$'
# -w: a missing password is an error with its reason, never a prompt.
psql_=(psql -X -q -w -v ON_ERROR_STOP=1 -h "$host" -p "$port" -U "$user")
. "$top/scripts/demo-settings.sh"
# The description make-demo gives the local demo's data source.
demo_description='Brelwick County tax collector, tax year 2022 (demo)'

fail() {
  echo "$script: $*" >&2
  exit 1
}

check_names() {
  [[ $database =~ $plain ]] || fail "the database name $database is not a plain name (letters, digits, _)."
}

# One attribute of the data source's definition, or nothing.
dsn_attribute() {
  odbcinst -q -s -n "$dsn" 2>/dev/null | awk -F= -v key="$1" '
    { k = $1; gsub(/^[ \t]+|[ \t]+$/, "", k) }
    tolower(k) == tolower(key) { v = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t]+$/, "", v); print v; exit }'
}

# What the data source names now: missing, same (this database on this server), demo (the
# local demo scripts/run registers) or other.
dsn_state() {
  if ! odbcinst -q -s -n "$dsn" >/dev/null 2>&1; then
    echo missing
  elif [ "$(dsn_attribute Driver)" = "PostgreSQL Unicode" ] && [ "$(dsn_attribute Servername)" = "$host" ] &&
    [ "$(dsn_attribute Port)" = "$port" ] && [ "$(dsn_attribute Database)" = "$database" ] &&
    [ "$(dsn_attribute Username)" = "$user" ]; then
    echo same
  elif [ "$(dsn_attribute Driver)" = "SQLite3" ] && [ "$(dsn_attribute Description)" = "$demo_description" ]; then
    echo demo
  else
    echo other
  fi
}

# Stops unless the data source is missing, already this database's, or the local demo's.
check_dsn() {
  if [ "$(dsn_state)" = other ]; then
    echo "$script: the data source $dsn exists already and names another database; nothing changed:" >&2
    odbcinst -q -s -n "$dsn" | sed 's/^/    /' >&2
    echo "$script: remove it first (odbcinst -u -s -h -n $dsn) if this desk is to use $database on $host:$port." >&2
    exit 1
  fi
}

# Runs psql on a database of the server; stops with the server's reason when it cannot
# connect (psql's status 2) or the server refuses the statement. The output goes to
# stdout; in a command substitution only a plain assignment (x=$(psql_or_stop ...)) stops
# the script with it.
psql_or_stop() {
  local db=$1
  shift
  local out status=0
  out=$("${psql_[@]}" -d "$db" "$@" 2>&1) || status=$?
  if [ $status -eq 2 ]; then
    fail "the database $db on $host:$port could not be reached as $user; nothing changed:
$out"
  elif [ $status -ne 0 ]; then
    fail "the server $host:$port refused a statement on the database $db, as $user; nothing changed:
$out"
  fi
  printf '%s' "$out"
}

# The receipts a local database file holds, named: "no receipts", or their count and
# numbers (the first 20 of each kind).
receipts_in_file() {
  local file=$1 kind table count numbers said=""
  for kind in "real estate:ZRReceipt" "per capita:PCReceipt"; do
    table=${kind#*:}
    count=$(sqlite3 -readonly "$file" "SELECT count(*) FROM $table" 2>/dev/null) || count=0
    [ "${count:-0}" -gt 0 ] || continue
    numbers=$(sqlite3 -readonly "$file" "SELECT Recnum FROM $table ORDER BY Recnum LIMIT 20" | paste -sd, - | sed 's/,/, /g')
    [ "$count" -gt 20 ] && numbers="$numbers and $((count - 20)) more"
    said="${said:+$said; }${kind%%:*} $numbers"
  done
  if [ -z "$said" ]; then
    echo "no receipts"
  else
    echo "receipts taken at this desk, which are not on the server: $said"
  fi
}

# Registers the data source for the database (replacing the local demo's registration,
# never its file), unless it names this database already.
register_dsn() {
  local state
  state=$(dsn_state)
  case $state in
    same)
      echo "The data source $dsn names $database on $host:$port already; nothing changed."
      return 0
      ;;
    other)
      check_dsn
      ;;
    demo)
      local file held
      file=$(dsn_attribute Database)
      if [ -f "$file" ]; then
        held="the file is left as it is, and holds $(receipts_in_file "$file")"
      else
        held="the file is not there"
      fi
      odbcinst -u -s -h -n "$dsn" >/dev/null
      echo "The data source $dsn named the local demo $file; it now names the server's database ($held)."
      ;;
  esac
  local ini
  ini=$(mktemp)
  cat >"$ini" <<INI
[$dsn]
Description=Brelwick County tax collector, tax year 2022 (on PostgreSQL)
Driver=PostgreSQL Unicode
Servername=$host
Port=$port
Database=$database
Username=$user
INI
  odbcinst -i -s -h -f "$ini" >/dev/null
  rm -f "$ini"
  echo "Registered the user data source $dsn for $database on $host:$port (user $user)."
  echo "The program logs on with the password of the setting DataSourcePassword."
}

# A desk of the demo on the server gets the settings a local demo's desk gets.
give_demo_settings() {
  local demo
  demo=$(psql_or_stop "$database" -Atc "SELECT count(*) FROM tbl_Twpboro WHERE Twpboro = '$demo_township'")
  [ "$demo" -gt 0 ] && give_phone
  return 0
}
